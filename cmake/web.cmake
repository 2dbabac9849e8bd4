# The web page: the same program, PC and host floor as the native build,
# compiled by emscripten, with the browser backend (src/host/web/)
# and the page around it (web/).  Included by CMakeLists.txt for an
# emscripten build; scripts/web runs it.
#
#   TEAMEDIT_WEB_ARCHIVE  the action.mnu made by the native mkarchive; it is
#                         packed into teamedit.data at /play/action.mnu
#
# Out: ${CMAKE_BINARY_DIR}/site/ holds the whole page: index.html, page.js,
# page.css, touch.js, touch.css, teamedit.js, teamedit.wasm and teamedit.data.
set(TEAMEDIT_WEB_ARCHIVE "" CACHE FILEPATH "action.mnu built by the native mkarchive")
if(NOT EXISTS "${TEAMEDIT_WEB_ARCHIVE}")
  message(FATAL_ERROR "TEAMEDIT_WEB_ARCHIVE must name the action.mnu built by the native mkarchive "
                      "(scripts/web does this)")
endif()
set(WEB_SITE ${CMAKE_BINARY_DIR}/site)

# The host floor as far as the page needs it: the loader, the text screen's
# drawing, and the browser backend with its keys, clock and picture.
add_library(host_web STATIC src/host/loader.cpp src/host/window_view.cpp src/host/web/web_keys.cpp
                            src/host/web/web_picture.cpp src/host/web/backend_web.cpp src/host/pointer.cpp)
target_include_directories(host_web PRIVATE ${HOST_ROOT})
target_link_libraries(host_web PUBLIC machine common)

add_executable(teamedit_web src/main/teamedit_web_main.cpp)
target_include_directories(teamedit_web PRIVATE ${MAIN_ROOT})
target_link_libraries(teamedit_web PRIVATE programs host_web)
set_target_properties(teamedit_web PROPERTIES OUTPUT_NAME teamedit SUFFIX ".js"
                                              RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE})
# Asyncify turns the program's waits (retrace, keys) into returns to the
# browser and back; its own stack must hold the deepest wait's frames.
# Nothing is fetched but the page's own three files, and no emscripten port
# is used: the backend draws into a 2D canvas itself.
target_link_options(teamedit_web PRIVATE
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sMODULARIZE=1
  -sEXPORT_NAME=createTeamedit
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_teamedit_run_in_page,_teamedit_write_builtin_teams
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  --preload-file ${TEAMEDIT_WEB_ARCHIVE}@/play/action.mnu)
set_property(TARGET teamedit_web APPEND PROPERTY LINK_DEPENDS ${TEAMEDIT_WEB_ARCHIVE})

set(WEB_PAGE_FILES index.html page.js page.css touch.js touch.css)
set(WEB_PAGE_OUTPUTS "")
foreach(f ${WEB_PAGE_FILES})
  add_custom_command(
    OUTPUT ${WEB_SITE}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${WEB_SITE}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND WEB_PAGE_OUTPUTS ${WEB_SITE}/${f})
endforeach()
add_custom_target(web_page ALL DEPENDS ${WEB_PAGE_OUTPUTS})
