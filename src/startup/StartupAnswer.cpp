// StartupAnswer: reading the answer's keys as texts, integers and flags.
#include "startup/StartupAnswer.h"
#include "platform/base/JsonNesting.h"

#include <rapidjson/document.h>

#include <charconv>
#include <limits>

#include "platform/base/TextUtil.h"
#include "startup/JsonMember.h"
#include "startup/Para.h"

namespace slg {

namespace {

// The value of an integer key: `fallback` when absent, otherwise its text parsed as an integer.
int IntegerKey(const rapidjson::Value& root, const char* key, int fallback) {
    const auto text = JsonMember::AsText(root, key);
    if (!text) return fallback;
    // The fallback covers a missing text alone. A text that is found but does not parse, such as
    // "3s", throws, and since nothing here catches it the whole Parse fails.
    const auto number = StartupAnswer::ParseInt(*text);
    if (!number) throw StartupAnswerError(std::string("\"") + key + "\" is not an integer");
    return *number;
}

// A flag is set only by the exact text "1".
bool FlagKey(const rapidjson::Value& root, const char* key, bool fallback) {
    const auto text = JsonMember::AsText(root, key);
    if (!text) return fallback;
    // A found text other than "1" clears the flag even where the fallback is true: for
    // UptForceShowObx, "0" and "true" both give false, while a missing key leaves it true.
    return *text == "1";
}

// Merges a missing key with an empty text, so callers that must tell the two apart, as for "wcmd",
// use JsonMember::AsText directly.
std::string TextKey(const rapidjson::Value& root, const char* key) {
    return JsonMember::AsText(root, key).value_or(std::string());
}

// Stricter than IntegerKey: the value itself must be a JSON number that RapidJSON holds as a
// 32-bit int. The string "5", the number 5.0 and 3000000000 all throw, where IntegerKey goes by
// the value's text.
int JsonIntegerKey(const rapidjson::Value& object, const char* key, int fallback) {
    const rapidjson::Value* value = JsonMember::Find(object, key);
    if (value == nullptr) return fallback;
    if (!value->IsInt()) throw StartupAnswerError(std::string("\"") + key + "\" is not a JSON integer");
    return value->GetInt();
}

// The fallbacks passed here repeat the member initialisers in the header. Change both together, or
// a default-constructed answer and a parsed one without the key will differ.
void ReadHotUpdateKeys(const rapidjson::Value& root, StartupAnswer& answer) {
    answer.url = TextKey(root, "url");
    answer.urlb = TextKey(root, "urlb");
    // The backup URL must be read after the primary, because a missing or empty "urlb" takes over
    // the value of `url`.
    if (answer.urlb.empty()) answer.urlb = answer.url;
    answer.UptTimeOut = IntegerKey(root, "UptTimeOut", 0);
    answer.UptForceEnter = FlagKey(root, "UptForceEnter", false);
    answer.UptForceShowObx = FlagKey(root, "UptForceShowObx", true);
    answer.UptBtnEnter = FlagKey(root, "UptBtnEnter", false);
    answer.UptFaildCount = IntegerKey(root, "UptFaildCount", 3);
    answer.UptRetryCount = IntegerKey(root, "UptRetryCount", 3);
    answer.UptConTimeOut = IntegerKey(root, "UptConTimeOut", 20);
    answer.UptDownTimeOut = IntegerKey(root, "UptDownTimeOut", 30);
    answer.FullLogTime = IntegerKey(root, "FullLogTime", 60);
    answer.UptFragSize = IntegerKey(root, "UptFragSize", 10240);
    answer.UptFragTimeout = IntegerKey(root, "UptFragTimeout", 20);
}

void ReadLoginServers(const rapidjson::Value& root, StartupAnswer& answer) {
    const rapidjson::Value* list = JsonMember::Find(root, "accaddr");
    if (list == nullptr) return;
    // The list is created before the array check, so a key that is present with another type gives
    // an empty list, not an absent one. LoginServList returns an empty text for both.
    answer.loginServers.emplace();
    if (!list->IsArray()) return;
    for (const auto& element : list->GetArray()) {
        if (!element.IsObject()) continue;
        const auto ip = JsonMember::AsText(element, "ip");
        const auto port = JsonMember::AsText(element, "port");
        // An element lacking either part is skipped without failing the answer. Ip "a" with port
        // "1" becomes the entry "a:1".
        if (!ip || !port) continue;
        answer.loginServers->push_back(*ip + ":" + *port);
    }
}

void ReadMaintenance(const rapidjson::Value& root, StartupAnswer& answer) {
    const rapidjson::Value* maintain = JsonMember::Find(root, "maintain");
    if (maintain == nullptr) return;
    if (!maintain->IsObject()) throw StartupAnswerError("\"maintain\" is not an object");
    // Presence alone sets the flag: an empty object still counts as maintenance, with `remain` 0,
    // no jump URL and an empty billboard.
    answer.hasMaintain = true;
    answer.remain = JsonIntegerKey(*maintain, "remain", 0);
    answer.jumpUrl = JsonMember::AsText(*maintain, "jump_url");
    if (const rapidjson::Value* billboard = JsonMember::Find(*maintain, "billboard")) {
        if (!billboard->IsObject()) throw StartupAnswerError("\"billboard\" is not an object");
        for (const auto& entry : billboard->GetObject()) {
            // The name is copied into a string of its own because it serves both as the map key
            // and as the lookup key. A column without a usable text is kept with an empty notice.
            const std::string column(entry.name.GetString(), entry.name.GetStringLength());
            answer.billboard[column] = JsonMember::AsText(*billboard, column.c_str()).value_or(std::string());
        }
    }
}

}  // namespace

std::optional<int> StartupAnswer::ParseInt(std::string_view text) {
    text = platform::Trim(text);
    bool negative = false;
    // One sign at most is taken off here, after the outer blanks are gone. "-5" leaves "5" with
    // `negative` set; a lone "-" leaves nothing and is refused below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // The digit check is needed although from_chars follows: from_chars accepts a minus itself, so
    // "+-5" would otherwise pass, and it stops quietly at the first foreign character.
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Negating in the wider type before the range check lets "-2147483648" through, while
    // "2147483648" is refused. Digits too many even for long long were already turned away by the
    // from_chars error.
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::string StartupAnswer::LoginServList() const {
    std::string joined;
    if (!loginServers) return joined;
    for (const auto& entry : *loginServers) {
        // The separator depends on the text built so far, so there is no leading or trailing
        // comma: "a:1" and "b:2" give "a:1,b:2".
        if (!joined.empty()) joined.push_back(',');
        joined.append(entry);
    }
    return joined;
}

StartupAnswer StartupAnswer::Parse(std::string_view json) {
    rapidjson::Document document;
    // The depth is checked on the raw text before a tree is built from it. The iterative flag then
    // makes RapidJSON keep its parse state on a stack of its own instead of recursing once per
    // nesting level.
    if (!platform::JsonNesting::Within(json)) throw StartupAnswerError("the answer nests too deeply");
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError()) throw StartupAnswerError("the answer is not valid JSON");
    if (!document.IsObject()) throw StartupAnswerError("the answer is not a JSON object");
    const rapidjson::Value& root = document;

    StartupAnswer answer;
    answer.wcmd = JsonMember::AsText(root, "wcmd");
    ReadHotUpdateKeys(root, answer);
    ReadLoginServers(root, answer);
    answer.result = TextKey(root, "result");
    // "result" must be read before this test. On a whole-package update the maintenance fields and
    // `poptype` keep their initial values, and a malformed "maintain" goes unnoticed; a bad
    // hot-update integer has already thrown by now.
    if (answer.OrdersWholePackageUpdate()) return answer;
    ReadMaintenance(root, answer);
    answer.poptype = JsonIntegerKey(root, "poptype", 0);
    return answer;
}

// Overwrites the shared `Para` values, defaults included, so a key missing from this answer resets
// what an earlier answer had set. Parse itself never touches `Para`, which is why a refused answer
// leaves it as it was.
void StartupAnswer::ApplyUpdateParams() const {
    Para::UpdateUrl = url;
    Para::UpdateUrl_B = urlb;
    Para::UptTimeOut = UptTimeOut;
    Para::UptForceEnter = UptForceEnter;
    Para::UptForceShowObx = UptForceShowObx;
    Para::UptBtnEnter = UptBtnEnter;
    Para::UptFaildCount = UptFaildCount;
    Para::UptRetryCount = UptRetryCount;
    Para::UptConTimeOut = UptConTimeOut;
    Para::UptDownTimeOut = UptDownTimeOut;
    Para::FullLogTime = FullLogTime;
    Para::UptFragSize = UptFragSize;
    Para::UptFragTimeout = UptFragTimeout;
}

}  // namespace slg
