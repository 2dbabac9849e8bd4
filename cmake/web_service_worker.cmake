# sw.js from web/sw.js: the list of the page's files and a digest of them.
# Run with -DSITE=folder -DIN=web/sw.js -DOUT=sw.js -DFILES="a;b;...".
set(digests "")
set(names "'./'")
foreach(f ${FILES})
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests "${f} ${d}\n")
  string(APPEND names ", '${f}'")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 BUILD)
set(FILES ${names})
configure_file(${IN} ${OUT} @ONLY)
