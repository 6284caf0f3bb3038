// ProtoSchemaPool: the message types a Lua state knows, built from registered descriptor sets.
#pragma once

#include "platform/lua/ProtoTypePlans.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace slg::platform {

class ProtoSchemaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One pool per Lua state, separate from the generated classes' pool, so that scripts see exactly what
// was registered with them. Messages made here are dynamic messages of the pool's factory; the pool
// outlives them because it lives as long as the state.
class ProtoSchemaPool {
  public:
    ProtoSchemaPool();
    ProtoSchemaPool(const ProtoSchemaPool&) = delete;
    ProtoSchemaPool& operator=(const ProtoSchemaPool&) = delete;

    // Adds the files of a serialized google.protobuf.FileDescriptorSet. Files may come in any order
    // and may depend on files registered earlier; a file already registered with the same contents is
    // skipped. Throws ProtoSchemaError for bytes that are no descriptor set, a file registered again
    // with other contents, a missing dependency or an invalid definition; files built before the
    // failing one stay registered.
    void Register(std::string_view descriptorSetBytes);

    // The message type by full name ("Game.CMDResult"; a leading "." is allowed). Throws
    // ProtoSchemaError when no registered file defines it.
    const google::protobuf::Descriptor& MessageType(std::string_view fullName) const;

    // A new, empty message of the type, owned by the arena: one call's message tree is freed at once
    // with the arena instead of message by message.
    google::protobuf::Message& NewMessage(const google::protobuf::Descriptor& type,
                                          google::protobuf::Arena& arena);

    // The per-type plans a direct codec works from, made on first use and kept with the pool.
    ProtoTypePlans& Plans() { return plans_; }

  private:
    google::protobuf::DescriptorPool pool_;
    google::protobuf::DynamicMessageFactory factory_;
    std::map<std::string, std::string> registered_;  // file name -> its definition's bytes
    ProtoTypePlans plans_;
};

}  // namespace slg::platform
