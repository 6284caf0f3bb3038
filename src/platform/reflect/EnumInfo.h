// EnumInfo: a registered enumeration, its names and values in declaration order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace slg::platform {

class EnumInfo {
  public:
    EnumInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const std::vector<std::pair<std::string, int64_t>>& values() const { return values_; }

    std::optional<int64_t> ValueOf(std::string_view name) const;
    // The first name registered for the value, nullptr when none.
    const std::string* NameOf(int64_t value) const;

    void Add(std::string name, int64_t value) { values_.emplace_back(std::move(name), value); }

  private:
    std::string name_;
    std::type_index type_;
    std::vector<std::pair<std::string, int64_t>> values_;
};

}  // namespace slg::platform
