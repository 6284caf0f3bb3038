// ScriptableObject: the settings asset reader; the fields belong to the registered class.
#include "platform/assets/ScriptableObject.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/ScriptableObjectRegistry.h"

namespace slg::platform {

// Creates a settings object from JSON: the "type" string selects a factory in
// ScriptableObjectRegistry, and the new object's own ReadFields override interprets "fields". The
// type must therefore be registered before its assets are decoded. The fields are also kept as
// text, so they can be read without a matching class member.
std::shared_ptr<ScriptableObject> ScriptableObject::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string label = "settings " + name;
    const auto document = AssetJson::ParseObject(bytes, label);
    const std::string typeName = AssetJson::RequireString(document, "type", label);
    std::shared_ptr<ScriptableObject> object = ScriptableObjectRegistry::Create(typeName);
    if (object == nullptr) throw AssetError(label + ": no settings type \"" + typeName + "\" is registered");
    object->SetName(name);
    object->typeName_ = typeName;
    // Replaces a null "fields" object, so that ReadFields receives an object in either case.
    static const rapidjson::Value kNoFields(rapidjson::kObjectType);
    const auto* fields = AssetJson::Object(document, "fields", label);
    object->fieldsJson_ = AssetJson::Write(fields ? *fields : kNoFields);
    // Runs last, so the override already finds the name, type name and fields text set. If it
    // throws, the half-read object is released and the caller receives none.
    object->ReadFields(fields ? *fields : kNoFields, label);
    return object;
}

void RegisterScriptableObject() {
    Reflect::Class<ScriptableObject>("ScriptableObject")
        .Base<Asset>()
        .Property("typeName", [](const ScriptableObject& o) { return o.typeName(); })
        .Property("fieldsJson", [](const ScriptableObject& o) { return o.fieldsJson(); });
}

}  // namespace slg::platform
