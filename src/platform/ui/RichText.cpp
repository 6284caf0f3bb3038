// RichText: tag scanning, nesting check and style assignment.
#include "platform/ui/RichText.h"

#include <array>
#include <charconv>

#include "platform/ui/Utf8.h"

namespace slg::platform {

namespace {

// Turns tagged text into one styled record per code point; tag characters stay in the result,
// flagged as markup. FindMarkup first collects the tags ReadTag accepts and keeps those that pair
// up. Parse then walks the text with a stack of styles, pushing at an opening tag and popping at a
// closing one. It relies on the kept tags being balanced, in text order and valid in value.
// Scanning uses code point indices, while the offsets in the result are UTF-16 units.
enum class TagName { Bold, Italic, Size, Color, Link };

struct Tag {
    size_t begin = 0;  // code point index of '<'
    size_t end = 0;    // one past '>'
    TagName name = TagName::Bold;
    bool closing = false;
    std::string value;
    // Set once the tag has found its partner; tags without one are dropped from the list and show
    // as plain text.
    bool markup = false;
};

// Longer runs between '<' and '>' are never tags; it bounds the scan on text full of '<'.
constexpr size_t kMaxTagLength = 256;
// Largest number a size tag may hold; with a larger one the tag is plain text.
constexpr int kMaxTagSize = 10000;

// Names match exactly, so an upper-case B is not a tag.
std::optional<TagName> NameOf(std::string_view name) {
    if (name == "b") return TagName::Bold;
    if (name == "i") return TagName::Italic;
    if (name == "size") return TagName::Size;
    if (name == "color") return TagName::Color;
    if (name == "link") return TagName::Link;
    return std::nullopt;
}

// Removes one pair of matching quotes; a lone quote or a mixed pair stays part of the value.
std::string Unquote(std::string value) {
    if (value.size() >= 2 &&
        ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\''))) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool ValidValue(TagName name, const std::string& value) {
    switch (name) {
        case TagName::Bold:
        case TagName::Italic:
            return value.empty();
        case TagName::Size: {
            int size = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
            // Requiring the parse to reach the end rejects trailing characters such as 12px, and
            // an overflowing number sets ec. Parse depends on this check when it calls std::stoi,
            // which would throw on a bad number.
            return ec == std::errc() && ptr == value.data() + value.size() && size >= 0 &&
                   size <= kMaxTagSize;
        }
        case TagName::Color:
            return RichText::ParseColor(value).has_value();
        case TagName::Link:
            return !value.empty();
    }
    return false;
}

// A tag starting at code point `at` ('<'), or nothing.
std::optional<Tag> ReadTag(const std::vector<char32_t>& cps, size_t at) {
    size_t close = at + 1;
    // A second '<' ends the attempt, so in "a<b <i>" the first '<' is plain text and the caller,
    // moving on by one, still finds the tag after it.
    while (close < cps.size() && cps[close] != '>' && cps[close] != '<' && close - at < kMaxTagLength)
        ++close;
    if (close >= cps.size() || cps[close] != '>') return std::nullopt;
    std::string body;
    for (size_t i = at + 1; i < close; ++i) Utf8::Append(body, cps[i]);
    Tag tag;
    tag.begin = at;
    tag.end = close + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.erase(0, 1);
    }
    const size_t eq = body.find('=');
    // Without '=', eq is npos and substr takes the whole body as the name.
    const std::string name = body.substr(0, eq);
    const auto known = NameOf(name);
    if (!known) return std::nullopt;
    tag.name = *known;
    if (eq != std::string::npos) {
        if (tag.closing) return std::nullopt;
        tag.value = Unquote(body.substr(eq + 1));
        // An '=' must bring a value, so empty quotes make the whole run plain text.
        if (tag.value.empty()) return std::nullopt;
    } else if (!tag.closing &&
               (tag.name == TagName::Size || tag.name == TagName::Color || tag.name == TagName::Link)) {
        return std::nullopt;
    }
    if (!tag.closing && !ValidValue(tag.name, tag.value)) return std::nullopt;
    return tag;
}

std::vector<Tag> FindMarkup(const std::vector<char32_t>& cps) {
    std::vector<Tag> tags;
    // Indices into tags rather than pointers, since the vector may reallocate as it grows.
    std::vector<size_t> open;
    for (size_t i = 0; i < cps.size();) {
        if (cps[i] != '<') {
            ++i;
            continue;
        }
        auto tag = ReadTag(cps, i);
        if (!tag) {
            ++i;
            continue;
        }
        const size_t next = tag->end;
        tags.push_back(std::move(*tag));
        Tag& current = tags.back();
        if (!current.closing) {
            open.push_back(tags.size() - 1);
        } else if (!open.empty() && tags[open.back()].name == current.name) {
            // Only the innermost open tag can be closed; a closing tag of another name is ignored
            // and leaves the stack alone. In <b><i>x</b></i>, </b> meets the open i and stays
            // text, </i> then pairs with <i>, and <b> never closes, so x is italic only.
            tags[open.back()].markup = true;
            current.markup = true;
            open.pop_back();
        }
        i = next;
    }
    // Keeps the order of the rest, which Parse needs to step through them with a single cursor.
    std::erase_if(tags, [](const Tag& t) { return !t.markup; });
    return tags;
}

struct Style {
    bool bold = false;
    bool italic = false;
    int size = 0;
    std::optional<Color32> color;
    // Index into the run's links, or -1 outside any link.
    int link = -1;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color32> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value[0] == '#') {
        // Either six or eight hex digits after '#'; alpha stays 255 when only six are given.
        if (value.size() != 7 && value.size() != 9) return std::nullopt;
        std::array<uint8_t, 4> channels{0, 0, 0, 255};
        // Each pass reads two digits: #ff8000 has size 7, so c runs from 0 to 2 and gives 255,
        // 128, 0.
        for (size_t c = 0; c * 2 + 1 < value.size(); ++c) {
            const int hi = HexDigit(value[1 + c * 2]);
            const int lo = HexDigit(value[2 + c * 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[c] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return Color32(channels[0], channels[1], channels[2], channels[3]);
    }
    struct Named {
        std::string_view name;
        Color32 color;
    };
    static constexpr Named kNames[] = {
        {"aqua", {0, 255, 255, 255}},        {"black", {0, 0, 0, 255}},      {"blue", {0, 0, 255, 255}},
        {"brown", {165, 42, 42, 255}},       {"cyan", {0, 255, 255, 255}},   {"darkblue", {0, 0, 160, 255}},
        {"fuchsia", {255, 0, 255, 255}},     {"green", {0, 128, 0, 255}},    {"grey", {128, 128, 128, 255}},
        {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},     {"magenta", {255, 0, 255, 255}},
        {"maroon", {128, 0, 0, 255}},        {"navy", {0, 0, 128, 255}},     {"olive", {128, 128, 0, 255}},
        {"orange", {255, 165, 0, 255}},      {"purple", {128, 0, 128, 255}}, {"red", {255, 0, 0, 255}},
        {"silver", {192, 192, 192, 255}},    {"teal", {0, 128, 128, 255}},   {"white", {255, 255, 255, 255}},
        {"yellow", {255, 255, 0, 255}},
    };
    // Exact, case-sensitive match; an unknown name makes ValidValue fail, which leaves the tag as
    // plain text.
    for (const Named& named : kNames)
        if (named.name == value) return named.color;
    return std::nullopt;
}

RichTextRun RichText::Parse(std::string_view text, bool richText) {
    const std::vector<char32_t> cps = Utf8::Decode(text);
    RichTextRun run;
    run.chars.resize(cps.size());
    int utf16 = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        run.chars[i].codepoint = cps[i];
        run.chars[i].utf16Index = utf16;
        // A code point above U+FFFF takes two units, so the character after one at index 0 has
        // index 2.
        utf16 += Utf8::Utf16Units(cps[i]);
    }
    run.utf16Length = utf16;
    if (!richText) return run;

    const std::vector<Tag> tags = FindMarkup(cps);
    // The default style at the bottom is never popped, because each kept closing tag has its
    // opening one, so back() is valid throughout.
    std::vector<Style> stack{Style{}};
    std::vector<size_t> openLinks;
    size_t next = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (next < tags.size() && tags[next].begin == i) {
            const Tag& tag = tags[next++];
            // Done before the stack changes: the characters of an opening link tag carry the
            // enclosing link, those of a closing one the link it ends.
            for (size_t j = tag.begin; j < tag.end; ++j) {
                run.chars[j].markup = true;
                run.chars[j].link = stack.back().link;
            }
            if (tag.closing) {
                if (tag.name == TagName::Link && !openLinks.empty()) {
                    // The end is exclusive, the offset of the closing tag's '<'. For
                    // <link=a>hi</link> the link runs from 8 to 10.
                    run.links[openLinks.back()].endCharIdx = run.chars[tag.begin].utf16Index;
                    openLinks.pop_back();
                }
                stack.pop_back();
            } else {
                // Starting from a copy of the enclosing style lets nested tags add up, and popping
                // restores the outer one whole.
                Style style = stack.back();
                switch (tag.name) {
                    case TagName::Bold:
                        style.bold = true;
                        break;
                    case TagName::Italic:
                        style.italic = true;
                        break;
                    case TagName::Size:
                        style.size = std::stoi(tag.value);
                        break;
                    case TagName::Color:
                        style.color = ParseColor(tag.value);
                        break;
                    case TagName::Link: {
                        const int start = tag.end < cps.size() ? run.chars[tag.end].utf16Index : utf16;
                        run.links.push_back({tag.value, start, start});
                        openLinks.push_back(run.links.size() - 1);
                        style.link = static_cast<int>(run.links.size() - 1);
                        break;
                    }
                }
                stack.push_back(style);
            }
            // Lands on the tag's last character, so the loop's increment moves to the first one
            // after it, which may begin another tag.
            i = tag.end - 1;
            continue;
        }
        const Style& style = stack.back();
        StyledChar& c = run.chars[i];
        c.bold = style.bold;
        c.italic = style.italic;
        c.size = style.size;
        c.color = style.color;
        c.link = style.link;
    }
    return run;
}

// Going through Parse means that just the paired tags vanish; an unclosed or unknown tag stays in
// the output.
std::string RichText::StripTags(std::string_view text) {
    const RichTextRun run = Parse(text, true);
    std::string out;
    out.reserve(text.size());
    for (const StyledChar& c : run.chars)
        if (!c.markup) Utf8::Append(out, c.codepoint);
    return out;
}

}  // namespace slg::platform
