# Writes a C++ source that holds the bytes of one font file, so the program
# carries its fallback faces and reads no font file of its own at run time.
# Called as: cmake -DINPUT=<font> -DOUTPUT=<cpp> -DFUNCTION=<name> -P embed_font.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
# Sixteen bytes a line keeps the generated file readable for the compiler.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line_pattern)
string(REGEX REPLACE "(${line_pattern})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <cstddef>\n#include <span>\n\n"
  "namespace zorvet::report {\nnamespace {\n"
  "const unsigned char kBytes[${byte_count}] = {\n${bytes}\n};\n"
  "}  // namespace\n\n"
  "std::span<const unsigned char> ${FUNCTION}() { return {kBytes, sizeof kBytes}; }\n\n"
  "}  // namespace zorvet::report\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
