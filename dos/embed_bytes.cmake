# cmake -DBINARY=file.bin -DOUTPUT=file.cpp -DSYMBOL=ns::Name -P embed_bytes.cmake
# Writes a C++ source whose function SYMBOL() returns the bytes of BINARY.
file(READ ${BINARY} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line keeps the generated file readable in a debugger.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
string(REGEX MATCH "^(.*)::([^:]+)$" qualified "${SYMBOL}")
if(qualified)
  set(namespace_open "namespace ${CMAKE_MATCH_1} {\n")
  set(namespace_close "}  // namespace ${CMAKE_MATCH_1}\n")
  set(function ${CMAKE_MATCH_2})
else()
  set(namespace_open "")
  set(namespace_close "")
  set(function ${SYMBOL})
endif()
file(WRITE ${OUTPUT} "// Generated from ${BINARY} at build time; do not edit.
#include <array>
#include <cstdint>
#include <span>

${namespace_open}
std::span<const uint8_t> ${function}() {
  static constexpr std::array<uint8_t, ${size}> kBytes = {
    ${bytes}};
  return kBytes;
}
${namespace_close}")
