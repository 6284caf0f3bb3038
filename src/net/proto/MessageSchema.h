// MessageSchema: keeps the generated classes of "Game.proto" and "Model.proto" in every program that
// speaks the schema. Each generated file adds its messages to the protobuf runtime's pool when it is
// linked in, and nothing else names most of them (the scripts and the local store look messages up by
// name), so the registration list calls this once.
#pragma once

namespace slg::proto {

void LinkMessageSchema();

}  // namespace slg::proto
