# Writes OUTPUT, a C++ source defining slg::proto::GameDescriptorSet() over the bytes of INPUT.
# Run with: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -P EmbedBytes.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
# One "0x..," per byte, 16 per line, so the array stays readable in a debugger.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# (CMake's regular expressions have no counted repeats, so the 16-byte group is spelled out.)
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 sixteen_bytes)
string(REGEX REPLACE "(${sixteen_bytes})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
"// Generated from the message schema's descriptor set; do not edit.
#include \"net/proto/DescriptorSet.h\"

namespace slg::proto {
namespace {
const unsigned char kGameDescriptorSet[${byte_count} + 1] = {
    ${bytes}0x00};
}  // namespace

std::string_view GameDescriptorSet() {
    return std::string_view(reinterpret_cast<const char*>(kGameDescriptorSet), ${byte_count});
}

}  // namespace slg::proto
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
