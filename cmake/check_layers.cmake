# Fails when an include crosses a floor of the build:
#   src/common   standard headers only, and itself
#   src/machine  common and itself; never the host, the program, SDL or libpng
#   src/program  the PC's services (machine/dos.h, bios.h, vga.h, mouse.h,
#                memory.h, and cpu.h for far calls),
#                common and itself; never the PC's set-up, the host, SDL or libpng
#   src/host     anything but the program; the only one to include SDL, libpng,
#                X11 or emscripten headers
#   src/main     the programs built into the machine and the mains: anything
#   tools/       common and its own files; never the machine, the host or the program
# and nowhere a path with `..`, which would reach past the include roots
# (floors.cmake) from the including file's own folder.
# Run by the build with -DSOURCE_DIR=... -DSTAMP=...
set(program_services machine/dos.h machine/bios.h machine/vga.h machine/mouse.h machine/memory.h machine/cpu.h)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
set(faults "")
foreach(source ${sources})
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    set(bad FALSE)
    if(header MATCHES "(^|/)\\.\\.(/|$)")
      set(bad TRUE)
    elseif(header MATCHES "^(SDL|png|X11/|emscripten)")
      if(NOT source MATCHES "^src/host/")
        set(bad TRUE)
      endif()
    elseif(source MATCHES "^src/common/")
      if(header MATCHES "/" AND NOT header MATCHES "^common/")
        set(bad TRUE)
      endif()
    elseif(source MATCHES "^src/machine/")
      if(header MATCHES "^(host|program)/")
        set(bad TRUE)
      endif()
    elseif(source MATCHES "^src/program/")
      if(header MATCHES "^(host)/")
        set(bad TRUE)
      elseif(header MATCHES "^machine/")
        list(FIND program_services ${header} found)
        if(found EQUAL -1)
          set(bad TRUE)
        endif()
      endif()
    elseif(source MATCHES "^src/host/")
      if(header MATCHES "^program/")
        set(bad TRUE)
      endif()
    elseif(source MATCHES "^tools/")
      if(header MATCHES "^(machine|host|program)/")
        set(bad TRUE)
      endif()
    endif()
    if(bad)
      string(APPEND faults "  ${source} includes ${header}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that cross a floor:\n${faults}")
endif()
file(WRITE ${STAMP} "")
