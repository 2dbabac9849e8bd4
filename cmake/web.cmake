# The web page: the same program, PC and host floor as the native build,
# compiled by emscripten, with the browser backend (src/host/web/)
# and the page around it (web/).  Included by CMakeLists.txt for an
# emscripten build; scripts/web runs it.
#
#   TEAMEDIT_WEB_ARCHIVE  the action.mnu made by the native mkarchive; it is
#                         packed into teamedit.data at /play/action.mnu
#   TEAMEDIT_WEB_ICONS    the folder of icon-192.png and icon-512.png made by
#                         the native mkarchive --web-icons
#
# Out: ${CMAKE_BINARY_DIR}/site/ holds the whole page: index.html and
# tour.html (the same page running the tour) with web/'s styles and early
# scripts inline, bundle.js (the module's script and web/'s other scripts),
# the manifest and its icons, teamedit.wasm, teamedit.data, and sw.js,
# which caches all of them.
set(TEAMEDIT_WEB_ARCHIVE "" CACHE FILEPATH "action.mnu built by the native mkarchive")
if(NOT EXISTS "${TEAMEDIT_WEB_ARCHIVE}")
  message(FATAL_ERROR "TEAMEDIT_WEB_ARCHIVE must name the action.mnu built by the native mkarchive "
                      "(scripts/web does this)")
endif()
set(TEAMEDIT_WEB_ICONS "" CACHE PATH "the app icons made by the native mkarchive --web-icons")
if(NOT EXISTS "${TEAMEDIT_WEB_ICONS}/icon-192.png" OR NOT EXISTS "${TEAMEDIT_WEB_ICONS}/icon-512.png")
  message(FATAL_ERROR "TEAMEDIT_WEB_ICONS must name the folder where the native mkarchive --web-icons wrote "
                      "the app icons (scripts/web does this)")
endif()
set(WEB_SITE ${CMAKE_BINARY_DIR}/site)

# The host floor as far as the page needs it: the loader, the text screen's
# drawing, and the browser backend with its keys, clock and picture.
add_library(host_web STATIC src/host/loader.cpp src/host/window_view.cpp src/host/web/web_keys.cpp
                            src/host/web/web_picture.cpp src/host/web/backend_web.cpp src/host/pointer.cpp)
target_include_directories(host_web PRIVATE ${HOST_ROOT})
target_link_libraries(host_web PUBLIC machine common)

# The Team.cfg tool's table, for the preview of a team set that a link carries.
add_library(teamcfg_show_web STATIC tools/teamcfg/table.cpp tools/teamcfg/show.cpp)
target_include_directories(teamcfg_show_web PUBLIC tools/teamcfg ${TOOLS_ROOT})
target_link_libraries(teamcfg_show_web PUBLIC common)

add_executable(teamedit_web src/main/teamedit_web_main.cpp)
target_include_directories(teamedit_web PRIVATE ${MAIN_ROOT})
target_link_libraries(teamedit_web PRIVATE programs host_web teamcfg_show_web)
# The module's script goes into the page's bundle.js; its code and data
# are copied into the site.
set(WEB_MODULE ${CMAKE_BINARY_DIR}/module)
set_target_properties(teamedit_web PROPERTIES OUTPUT_NAME teamedit SUFFIX ".js"
                                              RUNTIME_OUTPUT_DIRECTORY ${WEB_MODULE})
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
  -sEXPORTED_FUNCTIONS=_main,_teamedit_run_in_page,_tour_run_in_page,_teamedit_builtin_teams,_teamedit_show_teams
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  --preload-file ${TEAMEDIT_WEB_ARCHIVE}@/play/action.mnu)
set_property(TARGET teamedit_web APPEND PROPERTY LINK_DEPENDS ${TEAMEDIT_WEB_ARCHIVE})

set(WEB_PAGE_OUTPUTS "")
foreach(f teamedit.wasm teamedit.data)
  add_custom_command(
    OUTPUT ${WEB_SITE}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_MODULE}/${f} ${WEB_SITE}/${f}
    DEPENDS teamedit_web ${TEAMEDIT_WEB_ARCHIVE})
  list(APPEND WEB_PAGE_OUTPUTS ${WEB_SITE}/${f})
endforeach()
foreach(f manifest.webmanifest)
  add_custom_command(
    OUTPUT ${WEB_SITE}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${WEB_SITE}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND WEB_PAGE_OUTPUTS ${WEB_SITE}/${f})
endforeach()
foreach(f icon-192.png icon-512.png)
  add_custom_command(
    OUTPUT ${WEB_SITE}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${TEAMEDIT_WEB_ICONS}/${f} ${WEB_SITE}/${f}
    DEPENDS ${TEAMEDIT_WEB_ICONS}/${f})
  list(APPEND WEB_PAGE_OUTPUTS ${WEB_SITE}/${f})
endforeach()
# index.html, tour.html (the same page running the tour) and bundle.js from
# web/index.html, the scripts and styles it names, and the module's script.
set(WEB_PAGE_SOURCES index.html early.js page.js page.css touch.js touch.css store.js teams.js share.js app.js
                     app.css)
list(TRANSFORM WEB_PAGE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/web/)
add_custom_command(
  OUTPUT ${WEB_SITE}/index.html ${WEB_SITE}/tour.html ${WEB_SITE}/bundle.js
  COMMAND ${CMAKE_COMMAND} -DWEB=${CMAKE_SOURCE_DIR}/web -DMODULE=${WEB_MODULE}/teamedit.js -DSITE=${WEB_SITE}
          -P ${CMAKE_SOURCE_DIR}/cmake/web_pages.cmake
  DEPENDS ${WEB_PAGE_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/web_pages.cmake teamedit_web)
list(APPEND WEB_PAGE_OUTPUTS ${WEB_SITE}/index.html ${WEB_SITE}/tour.html ${WEB_SITE}/bundle.js)

# The service worker names every file above and a digest of them all, so
# that any change of the build is a new worker with a cache of its own.
set(WEB_CACHED index.html tour.html bundle.js manifest.webmanifest icon-192.png icon-512.png teamedit.wasm
               teamedit.data)
add_custom_command(
  OUTPUT ${WEB_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${WEB_SITE} -DIN=${CMAKE_SOURCE_DIR}/web/sw.js -DOUT=${WEB_SITE}/sw.js
          "-DFILES=${WEB_CACHED}" -P ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake ${WEB_PAGE_OUTPUTS}
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${WEB_PAGE_OUTPUTS} ${WEB_SITE}/sw.js)
