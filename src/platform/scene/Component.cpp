// Component: accessors that go through the owning object.
#include "platform/scene/Component.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

// Answers a component's name, tag and transform from the object that owns it, and registers these
// accessors for reflection. Name and tag have fallbacks for a component without an owner, and
// transform is then null. Renaming an attached component therefore renames its object.
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }

void Component::SetName(std::string name) {
    if (gameObject_) gameObject_->SetName(std::move(name));
    else Object::SetName(std::move(name));
}

const std::string& Component::tag() const {
    // The function returns a reference, so the fallback must be static to outlive the call.
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

bool Component::isActiveAndEnabled() const {
    // The owner is tested first because the later terms dereference it. destroyed_ is set before
    // OnDestroy runs, so a component already reads as inactive inside that callback, even if its
    // object is still active.
    return gameObject_ && enabledSelf() && gameObject_->activeInHierarchy() && !destroyed_;
}

}  // namespace slg::platform

#include "platform/reflect/Reflect.h"

namespace slg::platform {

void RegisterComponent() {
    Reflect::Class<Component>("Component")
        .Base<Object>()
        .Property("gameObject", [](const Component& c) { return c.gameObject(); })
        .Property("transform", [](const Component& c) { return c.transform(); })
        .Property("tag", [](const Component& c) { return c.tag(); })
        .Property("isActiveAndEnabled", &Component::isActiveAndEnabled)
        .Method("CompareTag", [](const Component& c, const std::string& tag) { return c.CompareTag(tag); })
        .Method("GetComponent", [](const Component& c, const std::string& type) {
            return c.gameObject()->GetComponent(type);
        });
}

}  // namespace slg::platform
