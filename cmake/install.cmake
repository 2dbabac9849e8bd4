# What `cmake --install` puts under the prefix, and the Debian package
# `cpack -G DEB` makes of it (tests/install/run.sh checks both):
#   bin/teamedit, bin/teamcfg, bin/teamedit-tour
#   share/teamedit/action.mnu            found from bin/ as ../share/teamedit/
#   share/man/man1/*.1.gz                from packaging/man/*.scd (scdoc)
#   share/applications/teamedit.desktop, share/icons/hicolor/SIZE/apps/teamedit.png
#   share/bash-completion/completions/   teamedit, teamedit-tour, teamcfg
#   share/doc/teamedit/                  README.md, LICENSE, copyright, changelog.gz
include(GNUInstallDirs)
set(PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(TEAMEDIT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/teamedit)

install(TARGETS teamedit teamcfg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The tour under a name that cannot clash with other programs.
install(PROGRAMS $<TARGET_FILE:tour> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME teamedit-tour)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/teamedit-tour\")
  endif()")
install(FILES ${CMAKE_BINARY_DIR}/action.mnu DESTINATION ${CMAKE_INSTALL_DATADIR}/teamedit)

# Man pages, compressed as Debian keeps them (gzip -n: no name, no time).
find_program(SCDOC scdoc)
find_program(GZIP gzip)
if(SCDOC AND GZIP)
  set(man_pages "")
  foreach(page teamedit teamcfg teamedit-tour)
    set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${SCDOC} < ${PACKAGING}/man/${page}.1.scd > ${CMAKE_BINARY_DIR}/man/${page}.1
      COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/man/${page}.1
      DEPENDS ${PACKAGING}/man/${page}.1.scd
      COMMENT "Man page ${page}(1)")
    list(APPEND man_pages ${out})
  endforeach()
  add_custom_target(man ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "scdoc or gzip not found: the man pages are neither built nor installed (Debian: scdoc)")
endif()

# The icon, drawn from the assets by mkarchive.
set(icons ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${icons}/48x48/apps/teamedit.png
  COMMAND mkarchive --icon ${CMAKE_SOURCE_DIR}/assets ${icons}
  DEPENDS mkarchive ${ARCHIVE_ASSETS}
  COMMENT "Drawing the icon from assets/")
add_custom_target(icons ALL DEPENDS ${icons}/48x48/apps/teamedit.png)
install(DIRECTORY ${icons}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PACKAGING}/teamedit.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PACKAGING}/completion/teamedit DESTINATION ${completions})
install(FILES ${PACKAGING}/completion/teamedit DESTINATION ${completions} RENAME teamedit-tour)
install(FILES ${PACKAGING}/completion/teamcfg DESTINATION ${completions})

# The Debian copyright file carries LICENSE, the changelog is Debian's.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "\n$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " license "${license}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: teamedit\n\n"
  "Files: *\n"
  "Copyright: 2026 The teamedit developers\n"
  "License: MIT\n ${license}\n")
file(STRINGS ${PACKAGING}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^teamedit \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog begins with \"${changelog_head}\", "
                      "not an entry for version ${PROJECT_VERSION}: add one")
endif()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP} -9nc ${PACKAGING}/debian/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${PACKAGING}/debian/changelog)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/copyright
              ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${TEAMEDIT_DOC_DIR})

# ---- the Debian package: teamedit_VERSION_ARCH.deb
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME teamedit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The teamedit developers <teamedit@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "team editor for the national teams of a DOS football game")
# The synopsis is the summary; cpack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Edits the game's Team.cfg: the names of its sixteen teams and their six
skill ratings, on a full-screen VGA picture of 320 x 200 pixels, driven
from the keyboard and in German, as the original editor was.  The editor
runs on a small stand-in PC of its own, in a window or headless for
scripts.

Also teamcfg, which shows, checks, exports, imports and changes Team.cfg
from the command line, and teamedit-tour, a tour of the editor's toolkit.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": that section is for games, whose programs live in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The linked libraries (the C library; teamcfg's C++ runtime) by dpkg-shlibdeps;
# SDL2 and libpng are loaded at run time (libSDL2-2.0.so.0 for the window,
# libpng16.so.16 for a screenshot), so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# (2.0.5: the first with every SDL function the window takes.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.5), libpng16-16t64 | libpng16-16")
include(CPack)
