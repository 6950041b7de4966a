# Writes the page's markup or style sheet (IN, an .html or .css file) as
# served (OUT): the markup with its generated part put in, both without
# their comments, indentation and empty lines, and the style sheet without
# the spaces and line ends between its rules and declarations, none of
# which the browser needs.
file(READ ${IN} text)
# The markup's generated part: the explorer's view buttons (VIEW_BUTTONS, a
# file of them), where it says %VIEW_BUTTONS%.
if(IN MATCHES "\\.html$")
  file(READ ${VIEW_BUTTONS} buttons)
  string(REPLACE "%VIEW_BUTTONS%\n" "${buttons}" text "${text}")
endif()
if(IN MATCHES "\\.css$")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX REPLACE "[ \t\n]*([{};])[ \t\n]*" "\\1" text "${text}")
  string(REGEX REPLACE "([:,])[ \t\n]+" "\\1" text "${text}")
else()
  string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" text "${text}")
endif()
string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
string(REGEX REPLACE "\n\n+" "\n" text "${text}")
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
