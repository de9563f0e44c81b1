# Writes a C++ source that registers one file's bytes as embedded data under a name, at start-up.
#   cmake -DINPUT=file -DOUTPUT=out.cpp -DNAME=data.name -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Made at build time from ${INPUT}; do not edit.\n#include <cstdint>\n#include \"widget/layout_reader.h\"\n"
"namespace {\nconst std::uint8_t kData[${size} + 1] = {\n${bytes}0};\n"
"struct Register { Register() { wg::RegisterEmbeddedData(\"${NAME}\", kData, ${size}); } } registerData;\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
