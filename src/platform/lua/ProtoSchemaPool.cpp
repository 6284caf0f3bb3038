// ProtoSchemaPool: the message types a Lua state knows, built from registered descriptor sets.
#include "platform/lua/ProtoSchemaPool.h"

#include <google/protobuf/descriptor.pb.h>

#include <string>
#include <vector>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

// Gathers the pool's complaints about one file into a single readable text.
class CollectingErrors final : public pb::DescriptorPool::ErrorCollector {
  public:
    void AddError(const std::string& filename, const std::string& elementName,
                  const pb::Message* /*descriptor*/, ErrorLocation /*location*/,
                  const std::string& message) override {
        // One file can produce several errors; they are joined with "; " so that Register can put
        // them in one exception.
        if (!text_.empty()) {
            text_ += "; ";
        }
        text_ += filename + ": " + elementName + ": " + message;
    }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

bool DependenciesPresent(const pb::DescriptorPool& pool, const pb::FileDescriptorProto& file) {
    // A file without dependencies passes at once.
    for (const std::string& dependency : file.dependency()) {
        if (pool.FindFileByName(dependency) == nullptr) {
            return false;
        }
    }
    return true;
}

std::string FirstMissingDependency(const pb::DescriptorPool& pool, const pb::FileDescriptorProto& file) {
    for (const std::string& dependency : file.dependency()) {
        if (pool.FindFileByName(dependency) == nullptr) {
            return dependency;
        }
    }
    return {};
}

// Two definitions of a file are the same when they serialize identically, source locations aside.
std::string DefinitionBytes(const pb::FileDescriptorProto& file) {
    // Works on a copy, so the caller's file keeps its source locations.
    pb::FileDescriptorProto definition = file;
    definition.clear_source_code_info();
    return definition.SerializeAsString();
}

}  // namespace

ProtoSchemaPool::ProtoSchemaPool() : factory_(&pool_) {}

// Files already registered with the same contents are skipped, so a set can be registered again or
// share files with another. This check covers the whole set before anything is built, so a
// conflict leaves the pool unchanged.
void ProtoSchemaPool::Register(std::string_view descriptorSetBytes) {
    pb::FileDescriptorSet set;
    if (!set.ParseFromArray(descriptorSetBytes.data(), static_cast<int>(descriptorSetBytes.size()))) {
        throw ProtoSchemaError("not a serialized FileDescriptorSet");
    }
    // Points into set, which outlives the loop below.
    std::vector<const pb::FileDescriptorProto*> pending;
    for (const pb::FileDescriptorProto& file : set.file()) {
        const auto registered = registered_.find(file.name());
        if (registered == registered_.end()) {
            pending.push_back(&file);
        } else if (registered->second != DefinitionBytes(file)) {
            throw ProtoSchemaError("file " + file.name() + " is already registered with other contents");
        }
    }
    // Build in dependency order whatever order the set lists its files in.
    while (!pending.empty()) {
        // Each pass builds the files whose dependencies are already in the pool. If the set lists
        // c, b, a, where c needs b and b needs a, the first pass builds a, the second b and the
        // third c.
        bool progressed = false;
        for (auto it = pending.begin(); it != pending.end();) {
            if (!DependenciesPresent(pool_, **it)) {
                ++it;
                continue;
            }
            CollectingErrors errors;
            // A failure here throws, but files built earlier in the call stay registered, and a
            // later call with the same contents skips them.
            if (pool_.BuildFileCollectingErrors(**it, &errors) == nullptr) {
                throw ProtoSchemaError("cannot register " + (*it)->name() + ": " + errors.Text());
            }
            registered_.emplace((*it)->name(), DefinitionBytes(**it));
            it = pending.erase(it);
            progressed = true;
        }
        // A full pass without a build means that no further pass can help: a dependency is in
        // neither the pool nor the set, or files depend on each other in a circle. The message
        // names the first waiting file and its first missing dependency.
        if (!progressed) {
            const pb::FileDescriptorProto& stuck = *pending.front();
            throw ProtoSchemaError("cannot register " + stuck.name() + ": missing dependency " +
                                   FirstMissingDependency(pool_, stuck));
        }
    }
}

const pb::Descriptor& ProtoSchemaPool::MessageType(std::string_view fullName) const {
    // Descriptors write fully qualified names with a leading dot, while the pool looks them up
    // without it: ".a.B" becomes "a.B".
    if (!fullName.empty() && fullName.front() == '.') {
        fullName.remove_prefix(1);
    }
    const pb::Descriptor* type = pool_.FindMessageTypeByName(std::string(fullName));
    if (type == nullptr) {
        throw ProtoSchemaError("unknown message type '" + std::string(fullName) + "'");
    }
    return *type;
}

pb::Message& ProtoSchemaPool::NewMessage(const pb::Descriptor& type, pb::Arena& arena) {
    const pb::Message* prototype = factory_.GetPrototype(&type);
    // The arena owns the new message, so callers must not delete it or use it after the arena is
    // gone.
    return *prototype->New(&arena);
}

}  // namespace slg::platform
