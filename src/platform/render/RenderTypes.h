// RenderTypes: the registrations of every render class, referenced together so the linker keeps all of them
// whenever any one is used: templates and scripts name classes that no C++ code may mention.
#pragma once

#include <cstddef>

namespace slg::platform {

class RenderTypes {
public:
    // How many classes (or groups of classes) register themselves.
    static size_t Count();
};

}  // namespace slg::platform
