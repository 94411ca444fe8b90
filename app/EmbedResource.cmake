# Writes a C++ source that holds a file's bytes, so the program needs no file at run time.
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P EmbedResource.cmake
# Defines `extern const unsigned char <SYMBOL>[]` and `extern const std::size_t <SYMBOL>_size`.
# The array ends with an extra 0 that <SYMBOL>_size does not count.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line keeps the generated file readable (CMake's regex has no {n}).
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_pattern)
string(REGEX REPLACE "(${line_pattern})" "\\1\n  " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
set(content "// Generated from ${name} at build time; do not edit.\n#include <cstddef>\n\n")
string(APPEND content "extern const unsigned char ${SYMBOL}[] = {\n  ${bytes}0x00};\n")
string(APPEND content "extern const std::size_t ${SYMBOL}_size = ${size};\n")
# Rewrite only on change, so an untouched resource does not rebuild its users.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
