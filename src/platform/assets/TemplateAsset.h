// TemplateAsset: a ".prefab" entry, a loaded template (object tree) that instantiates into the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/scene/Template.h"

namespace slg::platform {

class SceneObject;
class Transform;

class TemplateAsset : public Asset {
  public:
    // Builds the template from its description (the template format); throws AssetError when the
    // description cannot be read, naming the place in it.
    static std::shared_ptr<TemplateAsset> Decode(const std::string& name, const std::vector<uint8_t>& bytes);

    TemplateAsset(std::string name, std::shared_ptr<Template> content)
        : Asset(std::move(name)), template_(std::move(content)) {}
    const char* TypeName() const override { return "GameObject"; }

    // The template's content, outside any scene; nullptr once the asset is destroyed.
    SceneObject* root() const { return template_ ? template_->root() : nullptr; }
    const std::shared_ptr<Template>& content() const { return template_; }
    // A live copy under `parent` or at the root of the active scene; nullptr once destroyed.
    SceneObject* Instantiate(Transform* parent = nullptr, bool worldPositionStays = false) const;
    // The description written back (the template format).
    std::string json() const { return template_ ? template_->ToJson() : std::string(); }

  protected:
    void ReleaseData() override { template_.reset(); }

  private:
    std::shared_ptr<Template> template_;
};

}  // namespace slg::platform
