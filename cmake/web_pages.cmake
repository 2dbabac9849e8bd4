# index.html and tour.html from the page's web/index.html, and the one
# script they load, bundle.js: a page that starts with as few requests as
# it can.
#   the scripts in the head   put inline, so that what they begin (the
#                             module's fetches, the storage) begins at once
#   the style sheets          one <style> where the first of them stood
#   the scripts in the body   one file, bundle.js, in their order; each of
#                             web/ in a function of its own, so that its
#                             'use strict' stays its own; teamedit.js is the
#                             module's, from MODULE
#   tour.html                 the same page, the tour in it
# Run with -DWEB=web -DMODULE=teamedit.js -DSITE=site.
file(READ ${WEB}/index.html page)
string(FIND "${page}" "</head>" head_end)
string(SUBSTRING "${page}" 0 ${head_end} head)
string(SUBSTRING "${page}" ${head_end} -1 body)

function(read_source name out)
  if(name STREQUAL "teamedit.js")
    file(READ ${MODULE} text)
  else()
    file(READ ${WEB}/${name} text)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REGEX MATCHALL "<script src=\"[^\"]+\"></script>" tags "${head}")
foreach(tag ${tags})
  string(REGEX REPLACE "<script src=\"([^\"]+)\"></script>" "\\1" name "${tag}")
  read_source(${name} text)
  if(text MATCHES "</script|<!--")
    message(FATAL_ERROR "${name} cannot go inline: it holds </script or <!--")
  endif()
  string(REPLACE "${tag}" "<script>\n${text}</script>" head "${head}")
endforeach()

set(styles "")
string(REGEX MATCHALL "<link rel=\"stylesheet\" href=\"[^\"]+\">\n?" tags "${head}")
foreach(tag ${tags})
  string(REGEX REPLACE "<link rel=\"stylesheet\" href=\"([^\"]+)\">\n?" "\\1" name "${tag}")
  read_source(${name} text)
  if(text MATCHES "</style")
    message(FATAL_ERROR "${name} cannot go inline: it holds </style")
  endif()
  string(APPEND styles "${text}")
  if(NOT DEFINED first_style)
    set(first_style "${tag}")
    string(REPLACE "${tag}" "<style>\n@STYLES@</style>\n" head "${head}")
  else()
    string(REPLACE "${tag}" "" head "${head}")
  endif()
endforeach()
string(REPLACE "@STYLES@" "${styles}" head "${head}")

set(bundle "")
string(REGEX MATCHALL "<script src=\"[^\"]+\"></script>\n?" tags "${body}")
foreach(tag ${tags})
  string(REGEX REPLACE "<script src=\"([^\"]+)\"></script>\n?" "\\1" name "${tag}")
  read_source(${name} text)
  if(name STREQUAL "teamedit.js")
    string(APPEND bundle "${text}\n")
  else()
    string(APPEND bundle "// ${name}\n(function () {\n${text}\n})();\n")
  endif()
  if(NOT DEFINED first_tag)
    set(first_tag "${tag}")
    string(REPLACE "${tag}" "<script src=\"bundle.js\"></script>\n" body "${body}")
  else()
    string(REPLACE "${tag}" "" body "${body}")
  endif()
endforeach()

file(WRITE ${SITE}/bundle.js "${bundle}")
set(page "${head}${body}")
file(WRITE ${SITE}/index.html "${page}")
string(REPLACE "data-program=\"teamedit\"" "data-program=\"tour\"" page "${page}")
string(REPLACE "<title>Teamedit</title>" "<title>Teamedit: Rundgang</title>" page "${page}")
file(WRITE ${SITE}/tour.html "${page}")
