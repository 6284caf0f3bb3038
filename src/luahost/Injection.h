// Injection: a named scene object that a script behaviour places into its script environment.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"

namespace slg {

struct Injection {
    std::string name;
    platform::Ref<platform::SceneObject> value;
};

}  // namespace slg
