// EnumBuilder<E>: registers an enumeration's names and values (`Reflect::Enum<E>("Name").Value(...)`).
#pragma once

#include <string>

#include "platform/reflect/EnumInfo.h"

namespace slg::platform {

template <typename E>
class EnumBuilder {
  public:
    explicit EnumBuilder(EnumInfo& info) : info_(info) {}
    EnumBuilder& Value(std::string name, E value) {
        info_.Add(std::move(name), static_cast<int64_t>(value));
        return *this;
    }

  private:
    EnumInfo& info_;
};

}  // namespace slg::platform
