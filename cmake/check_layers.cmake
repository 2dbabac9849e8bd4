# Fails when an include crosses a floor of the build.  The include roots
# (floors.cmake) already leave such a header out of reach; this names the
# floor and what it may not see, and catches what a root cannot: a path
# with `..`, which reaches past the roots from the including file's folder.
#   src/common   standard and POSIX headers only, and itself
#   src/machine  common and itself; never the host, the program, SDL or libpng
#   src/program  the PC's services (floor_headers.cmake), common and itself;
#                never the PC's set-up, the host, SDL or libpng
#   src/host     common, the PC and itself; never the program or src/main; the
#                only one to include SDL, libpng, X11 or emscripten headers
#   src/main     the programs built into the machine and the mains: anything
#   tools/       common and its own files; never the machine, the host or the program
# Run by the build with -DSOURCE_DIR=... -DSTAMP=...; -DCHECK_FILE=<path>
# -DCHECK_AS=<path under SOURCE_DIR> checks one file as if it were there.
include(${CMAKE_CURRENT_LIST_DIR}/floor_headers.cmake)
list(TRANSFORM FLOOR_MACHINE_SERVICES PREPEND machine/ OUTPUT_VARIABLE program_services)

if(DEFINED CHECK_FILE)
  set(sources ${CHECK_AS})
  set(path_of_${CHECK_AS} ${CHECK_FILE})
else()
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
       ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
endif()
set(faults "")
foreach(source ${sources})
  if(DEFINED path_of_${source})
    set(path ${path_of_${source}})
  else()
    set(path ${SOURCE_DIR}/${source})
  endif()
  file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    set(why "")
    if(header MATCHES "(^|/)\\.\\.(/|$)")
      set(why "no include may name `..`: it reaches past the floor's include root")
    elseif(header MATCHES "^(SDL|png|X11/|emscripten)")
      if(NOT source MATCHES "^src/host/")
        set(why "only the host may use SDL, libpng, X11 or emscripten")
      endif()
    elseif(source MATCHES "^src/common/")
      if(header MATCHES "/" AND NOT header MATCHES "^(common|sys)/")
        set(why "common sees nothing of the project but itself")
      endif()
    elseif(source MATCHES "^src/machine/")
      if(header MATCHES "^(host|program|main)/")
        set(why "the PC sees only common and itself")
      endif()
    elseif(source MATCHES "^src/program/")
      if(header MATCHES "^(host|main)/")
        set(why "the program sees only the PC's services, common and itself")
      elseif(header MATCHES "^machine/")
        list(FIND program_services ${header} found)
        if(found EQUAL -1)
          set(why "the program sees of the PC only its services (${program_services})")
        endif()
      endif()
    elseif(source MATCHES "^src/host/")
      if(header MATCHES "^(program|main)/")
        set(why "the host sees common, the PC and itself, never the program")
      endif()
    elseif(source MATCHES "^tools/")
      if(header MATCHES "^(machine|host|program|main)/")
        set(why "the tools see only common and their own files")
      endif()
    endif()
    if(why)
      string(APPEND faults "  ${source} includes ${header}: ${why}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that cross a floor:\n${faults}")
endif()
if(STAMP)
  file(WRITE ${STAMP} "")
endif()
