// ScriptableObjectRegistry: settings types by name, so a settings asset can name the class it holds.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/assets/ScriptableObject.h"

namespace slg::platform {

class ScriptableObjectRegistry {
public:
    using Factory = std::function<std::shared_ptr<ScriptableObject>()>;

    // Registers a type; a later registration of the same name replaces the earlier one.
    static void Register(const std::string& typeName, Factory factory);
    template <typename T>
    static void Register(const std::string& typeName) {
        Register(typeName, [] { return std::make_shared<T>(); });
    }

    // A new object of the type, or nullptr when no type of that name is registered.
    static std::shared_ptr<ScriptableObject> Create(const std::string& typeName);
    static bool Has(const std::string& typeName);

private:
    static std::map<std::string, Factory>& Types();
};

}  // namespace slg::platform
