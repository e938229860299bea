# Renders starhop(6) as text with mandoc and writes it as a C++ array for play/manual.cpp:
#   cmake -DMANDOC=... -DPAGE=starhop.6 -DOUT=manual_page.cpp -P manual_page.cmake
# Bytes, not a string literal, so that nothing in the page needs escaping.
execute_process(COMMAND ${MANDOC} -T ascii -O width=78 ${PAGE}
                OUTPUT_VARIABLE rendered RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR rendered STREQUAL "")
  message(FATAL_ERROR "mandoc could not render ${PAGE} (${status})")
endif()
file(WRITE ${OUT}.text "${rendered}")
file(READ ${OUT}.text hex HEX)
file(REMOVE ${OUT}.text)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.new "// starhop(6) rendered by mandoc when the program was built; do not edit.\n"
                      "namespace play {\nextern const char kRenderedManual[];\n"
                      "const char kRenderedManual[] = {\n${bytes}0};\n}  // namespace play\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
