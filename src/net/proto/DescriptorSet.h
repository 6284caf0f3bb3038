// The serialized descriptor set (google.protobuf.FileDescriptorSet) of "Game.proto" and "Model.proto".
#pragma once

#include <string_view>

namespace slg::proto {

// The bytes live in static storage for the whole process; the Lua "protobuf.c" module registers them
// so scripts can encode and decode every message of package Game by name.
std::string_view GameDescriptorSet();

}  // namespace slg::proto
