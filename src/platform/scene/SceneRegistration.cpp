// SceneRegistration: the registration list of this component, in dependency order.
#include "platform/scene/SceneRegistration.h"


namespace slg::platform {

void RegisterBehaviour();
void RegisterComponent();
void RegisterObject();
void RegisterRectTransform();
void RegisterSceneObject();
void RegisterTransform();

void RegisterScene() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterBehaviour();
    RegisterComponent();
    RegisterObject();
    RegisterRectTransform();
    RegisterSceneObject();
    RegisterTransform();
}

}  // namespace slg::platform
