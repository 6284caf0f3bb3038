// HttpHeaders: an ordered list of header fields with case-insensitive lookup.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace slg::platform {

class HttpHeaders {
  public:
    using Field = std::pair<std::string, std::string>;

    void Add(std::string name, std::string value);
    // Replaces every field of that name by one field (added at the end when absent).
    void Set(std::string name, std::string value);
    void Remove(std::string_view name);
    void Clear() { fields_.clear(); }

    bool Has(std::string_view name) const;
    // The first value of that name.
    std::optional<std::string> Get(std::string_view name) const;
    std::vector<std::string> GetAll(std::string_view name) const;

    const std::vector<Field>& Fields() const { return fields_; }
    bool Empty() const { return fields_.empty(); }

    static bool NamesEqual(std::string_view a, std::string_view b);
    // A field name is an HTTP token; a value has no CR, LF or NUL. Outside input that fails this would
    // let a caller smuggle extra header lines, so setters refuse it with std::invalid_argument.
    static void Validate(std::string_view name, std::string_view value);

  private:
    std::vector<Field> fields_;
};

}  // namespace slg::platform
