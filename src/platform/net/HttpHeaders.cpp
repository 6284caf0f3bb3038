// HttpHeaders: linear lists; requests and responses carry a handful of fields.
#include "platform/net/HttpHeaders.h"
#include "platform/base/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace slg::platform {

namespace {
bool IsTokenChar(char c) {
    // isalnum is undefined for negative values, which a plain char above 0x7F can have, hence the
    // cast.
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}
}  // namespace

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    return EqualsIgnoreAsciiCase(a, b);
}

// Add and Set do not call this, so whoever passes them outside input has to call it first, as
// HttpRequest's header setters do. An empty value passes, an empty name does not.
void HttpHeaders::Validate(std::string_view name, std::string_view value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar)) {
        throw std::invalid_argument("invalid HTTP header name: " + std::string(name));
    }
    // The explicit length 3 keeps the NUL in the searched set; without it the view would end after
    // CR and LF.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        throw std::invalid_argument("invalid HTTP header value for " + std::string(name));
    }
}

void HttpHeaders::Add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::Set(std::string name, std::string value) {
    // Remove has to run while name still holds its text, before the move below. The new field goes
    // to the end even if the old one stood earlier.
    Remove(name);
    Add(std::move(name), std::move(value));
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(fields_, [&](const Field& f) { return NamesEqual(f.first, name); });
}

bool HttpHeaders::Has(std::string_view name) const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [&](const Field& f) { return NamesEqual(f.first, name); });
}

// An absent name gives nullopt, while a field with an empty value gives an empty string.
std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (const auto& f : fields_) {
        if (NamesEqual(f.first, name)) return f.second;
    }
    return std::nullopt;
}

std::vector<std::string> HttpHeaders::GetAll(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& f : fields_) {
        if (NamesEqual(f.first, name)) values.push_back(f.second);
    }
    return values;
}

}  // namespace slg::platform
