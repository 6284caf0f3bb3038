// ScriptableObjectRegistry: a name-to-factory table filled by static registrars.
#include "platform/assets/ScriptableObjectRegistry.h"

namespace slg::platform {

// Maps type names to factories that build settings objects. The table is a function-local static,
// created on first use, so registrars running during static initialisation can fill it whatever
// order their source files start in.
std::map<std::string, ScriptableObjectRegistry::Factory>& ScriptableObjectRegistry::Types() {
    static std::map<std::string, Factory> types;
    return types;
}

void ScriptableObjectRegistry::Register(const std::string& typeName, Factory factory) {
    Types()[typeName] = std::move(factory);
}

std::shared_ptr<ScriptableObject> ScriptableObjectRegistry::Create(const std::string& typeName) {
    auto found = Types().find(typeName);
    // An unknown name gives nullptr, which ScriptableObject::Decode turns into an error.
    return found == Types().end() ? nullptr : found->second();
}

bool ScriptableObjectRegistry::Has(const std::string& typeName) {
    return Types().contains(typeName);
}

}  // namespace slg::platform
