// Template: ownership of detached content and instantiation.
#include "platform/scene/Template.h"

#include "platform/scene/ObjectCloner.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateReader.h"
#include "platform/scene/TemplateWriter.h"

namespace slg::platform {

// The name is moved only after the reader has used it, so the two statements must keep this order.
// If reading throws, no Template is created.
std::shared_ptr<Template> Template::Load(std::string_view json, std::string sourceName) {
    SceneObject* root = TemplateReader::ReadTemplate(json, sourceName);
    return std::make_shared<Template>(root, std::move(sourceName));
}

std::shared_ptr<Template> Template::FromObject(const SceneObject& original, std::string sourceName) {
    return std::make_shared<Template>(ObjectCloner::CloneDetached(original), std::move(sourceName));
}

// Takes over the detached tree, so the caller must not destroy it or hand it to a second template.
Template::Template(SceneObject* detachedRoot, std::string sourceName)
    : root_(detachedRoot), sourceName_(std::move(sourceName)) {}

Template::~Template() {
    // The Ref reads null if the content was destroyed earlier, so it is not destroyed twice.
    if (SceneObject* root = root_.get()) Object::DestroyImmediate(root);
}

SceneObject* Template::root() const {
    return root_.get();
}

const std::string& Template::name() const {
    // Static, so the returned reference stays valid when there is no content to name.
    static const std::string none;
    SceneObject* root = root_.get();
    return root ? root->name() : none;
}

SceneObject* Template::Instantiate(Transform* parent, bool worldPositionStays) const {
    SceneObject* root = root_.get();
    return root ? ObjectCloner::Clone(*root, parent, worldPositionStays) : nullptr;
}

// Without content the result is the JSON literal null, not an empty string.
std::string Template::ToJson() const {
    SceneObject* root = root_.get();
    return root ? TemplateWriter::WriteTemplate(*root) : std::string("null");
}

}  // namespace slg::platform
