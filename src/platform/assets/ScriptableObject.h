// ScriptableObject: a settings asset, a registered class whose fields come from the asset's JSON.
#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace slg::platform {

class ScriptableObject : public Asset {
  public:
    ScriptableObject() : Asset("") {}

    // Reads the ".asset" JSON {"type": "SDKConfig", "fields": {...}}: the type is looked up in the
    // ScriptableObjectRegistry and the new object reads its fields. Throws AssetError for an unknown
    // type or fields the type refuses.
    static std::shared_ptr<ScriptableObject> Decode(const std::string& name,
                                                    const std::vector<uint8_t>& bytes);

    const char* TypeName() const override { return "ScriptableObject"; }
    // The registered type name this object was made as.
    const std::string& typeName() const { return typeName_; }
    // The fields exactly as the asset gave them, as JSON text (scripts read what no class declares).
    const std::string& fieldsJson() const { return fieldsJson_; }

  protected:
    // Takes the fields object; throws AssetError (naming `label`) for a field of the wrong kind.
    virtual void ReadFields(const rapidjson::Value& fields, const std::string& label) = 0;

  private:
    std::string typeName_;
    std::string fieldsJson_;
};

}  // namespace slg::platform
