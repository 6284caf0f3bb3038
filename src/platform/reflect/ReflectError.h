// ReflectError: what the registry throws when a name is unknown, no overload fits, or a value has the
// wrong type for a field or parameter.
#pragma once

#include <stdexcept>
#include <string>

namespace slg::platform {

class ReflectError : public std::runtime_error {
  public:
    explicit ReflectError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace slg::platform
