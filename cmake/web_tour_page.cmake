# tour.html from the page's index.html: the same page, the tour in it.
# Run with -DIN=index.html -DOUT=tour.html.
file(READ ${IN} page)
string(REPLACE "data-program=\"teamedit\"" "data-program=\"tour\"" page "${page}")
string(REPLACE "<title>Teamedit</title>" "<title>Teamedit: Rundgang</title>" page "${page}")
file(WRITE ${OUT} "${page}")
