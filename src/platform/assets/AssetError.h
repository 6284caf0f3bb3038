// AssetError: a bundle file, an asset entry or a name that cannot be used, with the reason in the text.
#pragma once

#include <stdexcept>
#include <string>

namespace slg::platform {

class AssetError : public std::runtime_error {
  public:
    explicit AssetError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace slg::platform
