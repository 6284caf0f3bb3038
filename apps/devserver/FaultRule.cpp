// FaultRule: parsing, printing and matching.
#include "devserver/FaultRule.h"
#include "platform/base/TextUtil.h"

#include <charconv>
#include <stdexcept>
#include <vector>

namespace slg::devserver {

namespace {

// The whole text must be digits. An empty text, "10k" and a number beyond 64 bits all throw, and
// `key` tells the user which effect was wrong.
std::uint64_t ParseNumber(std::string_view key, std::string_view text) {
    std::uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        throw std::invalid_argument("fault effect " + std::string(key) + " needs a number, got \"" +
                                    std::string(text) + "\"");
    }
    return value;
}

// Sets one field of the rule from "key=value" or a bare key. A bare "close" leaves the value
// empty, so ParseNumber refuses it. An effect given twice keeps the last value.
void ApplyEffect(FaultRule& rule, std::string_view effect) {
    const auto equals = effect.find('=');
    const auto key = effect.substr(0, equals);
    const auto value = equals == std::string_view::npos ? std::string_view() : effect.substr(equals + 1);
    // hangup takes no value: "hangup=1" fails this test and ends up as an unknown effect.
    if (key == "hangup" && equals == std::string_view::npos) {
        rule.hangup = true;
    } else if (key == "stall") {
        rule.stallAfter = ParseNumber(key, value);
    } else if (key == "close") {
        rule.closeAfter = ParseNumber(key, value);
    } else if (key == "corrupt") {
        rule.corruptAt = ParseNumber(key, value);
    } else if (key == "delay") {
        rule.delayMillis = static_cast<std::uint32_t>(ParseNumber(key, value));
    } else if (key == "rate") {
        rule.bytesPerSecond = ParseNumber(key, value);
        // 0 is the field's mark for no rate, which ToString leaves out, so it cannot be asked for
        // explicitly.
        if (rule.bytesPerSecond == 0)
            throw std::invalid_argument("fault effect rate needs a positive number");
    } else if (key == "status") {
        rule.status = static_cast<unsigned>(ParseNumber(key, value));
        if (rule.status < 100 || rule.status > 599)
            throw std::invalid_argument("fault status must be 100..599");
    } else if (key == "times") {
        // 0 is accepted here; FaultPlan::Take then never hands the rule out.
        rule.times = ParseNumber(key, value);
    } else {
        throw std::invalid_argument("unknown fault effect \"" + std::string(effect) + "\"");
    }
}

}  // namespace

FaultRule FaultRule::Parse(std::string_view text) {
    // Effects never contain ':', so the last one separates the match from them.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        throw std::invalid_argument("fault needs MATCH:EFFECT, got \"" + std::string(text) + "\"");
    const auto match = text.substr(0, colon);
    const auto effects = text.substr(colon + 1);
    FaultRule rule;
    if (match.starts_with('#')) {
        rule.connection = ParseNumber("#", match.substr(1));
        // Matches reads connection 0 as "match by path", so a rule for "#0" would lose its
        // meaning.
        if (rule.connection == 0) throw std::invalid_argument("fault connection numbers start at 1");
    } else if (match == "*" || match.starts_with('/')) {
        rule.pathPattern = std::string(match);
    } else {
        throw std::invalid_argument("fault match must be a path, \"*\" or #N, got \"" + std::string(match) +
                                    "\"");
    }
    if (effects.empty()) throw std::invalid_argument("fault without effects");
    for (auto effect : platform::Split(effects, ',')) ApplyEffect(rule, effect);
    return rule;
}

// Writes the form that Parse reads, with the effects in a fixed order: "*:rate=5,hangup" comes
// back as "*:hangup,rate=5".
std::string FaultRule::ToString() const {
    std::string text = connection != 0 ? "#" + std::to_string(connection) : pathPattern;
    std::vector<std::string> effects;
    if (hangup) effects.push_back("hangup");
    // The optional fields are tested for presence, not for zero, because stall=0, close=0 and
    // corrupt=0 are real effects. The plain numbers below use 0 for unset.
    if (stallAfter) effects.push_back("stall=" + std::to_string(*stallAfter));
    if (closeAfter) effects.push_back("close=" + std::to_string(*closeAfter));
    if (corruptAt) effects.push_back("corrupt=" + std::to_string(*corruptAt));
    if (delayMillis != 0) effects.push_back("delay=" + std::to_string(delayMillis));
    if (bytesPerSecond != 0) effects.push_back("rate=" + std::to_string(bytesPerSecond));
    if (status != 0) effects.push_back("status=" + std::to_string(status));
    if (times) effects.push_back("times=" + std::to_string(*times));
    text += ':';
    for (std::size_t i = 0; i < effects.size(); ++i) text += (i == 0 ? "" : ",") + effects[i];
    return text;
}

bool FaultRule::Matches(std::string_view path, std::uint64_t connectionNumber) const {
    // A connection rule ignores the path and applies to every request with that connection number.
    if (connection != 0) return connection == connectionNumber;
    if (pathPattern == "*") return true;
    if (pathPattern.ends_with('*')) {
        return path.starts_with(std::string_view(pathPattern).substr(0, pathPattern.size() - 1));
    }
    return path == pathPattern;
}

}  // namespace slg::devserver
