# Each floor's include root, made in the build folder out of links into src/:
# a floor's sources see the headers of the floors below only as far as they
# are linked into its root, so an include that crosses a floor names a file
# that is not there.  Headers a floor keeps to itself (*_detail.h,
# *_internal.h) are in no other floor's root.
#
#   common    src/common, and nothing else of the project
#   machine   itself and common
#   program   itself, the PC's services (what a DOS program may call) and common
#   host      itself, the PC's services and its set-up, and common
#   main      the programs built into the machine and the mains: the host, the
#             PC's set-up, the program's entry points (program/common.h)
#   tools     common
#   tests     everything (the tests look into every floor)
#
# `floor_root(<floor>)` is the folder to put on a target's include path.

include(${CMAKE_CURRENT_LIST_DIR}/floor_headers.cmake)

set(FLOOR_ROOTS ${CMAKE_BINARY_DIR}/floors)

# Links <root>/<name> to src/<target>, replacing an older link, never
# following one.
function(floor_link root name target)
  set(link ${FLOOR_ROOTS}/${root}/${name})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(IS_SYMLINK ${link})
    file(REMOVE ${link})
  endif()
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${target} ${link} SYMBOLIC)
endfunction()

function(floor_root floor out)
  set(${out} ${FLOOR_ROOTS}/${floor} PARENT_SCOPE)
endfunction()

# A whole floor, with everything it keeps to itself.
function(floor_whole root floor)
  floor_link(${root} ${floor} ${floor})
endfunction()

function(floor_machine_headers root)
  foreach(h ${ARGN})
    floor_link(${root} machine/${h} machine/${h})
  endforeach()
endfunction()

floor_whole(common common)

floor_whole(machine machine)
floor_whole(machine common)

floor_whole(program program)
floor_machine_headers(program ${FLOOR_MACHINE_SERVICES})
floor_whole(program common)

floor_whole(host host)
floor_machine_headers(host ${FLOOR_MACHINE_SERVICES} ${FLOOR_MACHINE_SETUP})
floor_whole(host common)

floor_whole(main main)
floor_whole(main host)
floor_link(main program/common.h program/common.h)
floor_machine_headers(main ${FLOOR_MACHINE_SERVICES} ${FLOOR_MACHINE_SETUP})
floor_whole(main common)

floor_whole(tools common)

foreach(floor common machine program host main)
  floor_whole(tests ${floor})
endforeach()
