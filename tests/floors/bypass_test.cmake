# Each way around a floor fails the build with a message that names the floor
# and what it may not use: an include the floor's root does not hold (the
# compiler does not find it, check_layers.cmake names the floor), and a
# declaration written by hand (it compiles, check_links.cmake names the
# floor).  A snippet that keeps to its floor passes both, so that a failure
# here is the floor's and not the snippet's.
#
# Run by ctest with -DCXX=... -DNM=... -DSOURCE_DIR=... -DROOTS=<build>/floors
# -DWORK=<scratch folder> -DLIBS=<floor>=<archive>,... (the built libraries).
set(here ${SOURCE_DIR}/tests/floors)
file(MAKE_DIRECTORY ${WORK})
set(failures "")

# Includes: <snippet> <floor> <what check_layers must say, a regex>.
set(include_cases
  "machine_includes_host.cpp|machine|includes host/keys.h: the PC sees only common and itself"
  "machine_includes_host_by_dots.cpp|machine|includes \\.\\./host/keys.h: no include may name `\\.\\.`"
  "program_includes_builtin_programs.cpp|program|includes main/builtin_programs.h: the program sees only the PC's services"
  "program_includes_setup.cpp|program|includes machine/machine.h: the program sees of the PC only its services")
# Declarations: <snippet> <floor it is added to> <what check_links must say>.
set(link_cases
  "machine_declares_host.cpp|machine|the PC \\(src/machine\\) may not use host::draw_pointer\\(.*\\), which the host \\(src/host\\) defines"
  "program_declares_setup.cpp|program|the program \\(src/program\\) may not use machine::bios::push_key\\(.*\\), which is the PC's set-up"
  "program_declares_private.cpp|program|the program \\(src/program\\) may not use machine::dos::detail::set_current_psp\\(.*\\), which the PC keeps to itself"
  "host_declares_program.cpp|host|the host \\(src/host\\) may not use prog::EXIT\\(\\), which the program \\(src/program\\) defines")

function(layers_check snippet floor out_rc out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DCHECK_FILE=${here}/${snippet}
                          -DCHECK_AS=src/${floor}/${snippet} -P ${SOURCE_DIR}/cmake/check_layers.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

function(links_check floor extra out_rc out_text)
  set(args "")
  foreach(pair ${LIBS})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 file)
    if(name STREQUAL floor AND extra)
      set(file "${file},${extra}")
    endif()
    list(APPEND args -DFLOOR_${name}=${file})
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DNM=${NM} -DSOURCE_DIR=${SOURCE_DIR} ${args}
                          -P ${SOURCE_DIR}/cmake/check_links.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

# The snippet that keeps to its floor compiles, and both checks pass with it.
execute_process(COMMAND ${CXX} -std=c++20 -c -I${ROOTS}/program ${here}/program_uses_services.cpp
                        -o ${WORK}/program_uses_services.o
                RESULT_VARIABLE rc ERROR_VARIABLE text)
if(NOT rc EQUAL 0)
  string(APPEND failures "program_uses_services.cpp does not compile in the program's root:\n${text}\n")
endif()
layers_check(program_uses_services.cpp program rc text)
if(NOT rc EQUAL 0)
  string(APPEND failures "check_layers refuses program_uses_services.cpp:\n${text}\n")
endif()
links_check(program ${WORK}/program_uses_services.o rc text)
if(NOT rc EQUAL 0)
  string(APPEND failures "check_links refuses the libraries with program_uses_services.cpp:\n${text}\n")
endif()

foreach(case ${include_cases})
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 snippet)
  list(GET case 1 floor)
  list(GET case 2 expected)
  # Past the root with `..` the compiler would find the header from the
  # floor's folder; only the check stands in the way.
  if(NOT snippet MATCHES "_by_dots")
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOTS}/${floor} ${here}/${snippet}
                    RESULT_VARIABLE rc ERROR_VARIABLE text)
    if(rc EQUAL 0 OR NOT text MATCHES "No such file|not found")
      string(APPEND failures "${snippet}: the ${floor}'s include root holds what it may not see:\n${text}\n")
    endif()
  endif()
  layers_check(${snippet} ${floor} rc text)
  if(rc EQUAL 0 OR NOT text MATCHES "${expected}")
    string(APPEND failures "${snippet} as src/${floor}: check_layers did not say \"${expected}\":\n${text}\n")
  endif()
endforeach()

foreach(case ${link_cases})
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 snippet)
  list(GET case 1 floor)
  list(GET case 2 expected)
  string(REGEX REPLACE "\\.cpp$" ".o" object ${WORK}/${snippet})
  execute_process(COMMAND ${CXX} -std=c++20 -c ${here}/${snippet} -o ${object}
                  RESULT_VARIABLE rc ERROR_VARIABLE text)
  if(NOT rc EQUAL 0)
    string(APPEND failures "${snippet} does not compile:\n${text}\n")
    continue()
  endif()
  links_check(${floor} ${object} rc text)
  if(rc EQUAL 0 OR NOT text MATCHES "${expected}")
    string(APPEND failures "${snippet} in the ${floor}: check_links did not say \"${expected}\":\n${text}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
