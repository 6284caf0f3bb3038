// ProtoTestSchema: builds serialized descriptor sets from .proto source texts, for tests of the codec.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace slg::test {

struct ProtoSourceFile {
    std::string name;    // e.g. "probe.proto"
    std::string source;  // the .proto text
};

// Parses each text with the runtime's own .proto parser and returns the serialized
// google.protobuf.FileDescriptorSet of the files in the order given. Throws std::runtime_error with
// the parser's message when a text does not parse.
std::string DescriptorSetFromSources(const std::vector<ProtoSourceFile>& files);

}  // namespace slg::test
