// StartupAnswer: the decrypted answer of the start-up check endpoint, read key by key with its defaults.
// Reading follows the order in which the start scene applies the keys and stops where the application
// stops (after "result" "5"), so a key that would never be applied cannot fail the answer. An answer
// that cannot be read is refused as a whole, before anything of it is applied, and the start scene
// treats it like a failed request.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace slg {

class StartupAnswerError : public std::invalid_argument {
  public:
    explicit StartupAnswerError(const std::string& reason) : std::invalid_argument(reason) {}
};

struct StartupAnswer {
    // "wcmd": present or not, and its text.
    std::optional<std::string> wcmd;

    // The hot-update keys, defaults applied.
    std::string url;
    std::string urlb;
    int UptTimeOut = 0;
    bool UptForceEnter = false;
    bool UptForceShowObx = true;
    bool UptBtnEnter = false;
    int UptFaildCount = 3;
    int UptRetryCount = 3;
    int UptConTimeOut = 20;
    int UptDownTimeOut = 30;
    int FullLogTime = 60;
    int UptFragSize = 10240;
    int UptFragTimeout = 20;

    // "accaddr": none when absent; otherwise the "ip:port" entries of its well-formed elements.
    std::optional<std::vector<std::string>> loginServers;

    // "result": "5" orders a whole-package update.
    std::string result;

    // "maintain" (read only when there is no whole-package update).
    bool hasMaintain = false;
    int remain = 0;
    std::optional<std::string> jumpUrl;
    std::map<std::string, std::string> billboard;  // language column -> notice

    // "poptype" (read only when there is no whole-package update).
    int poptype = 0;

    bool OrdersWholePackageUpdate() const { return result == "5"; }
    // The accepted login servers joined by ",".
    std::string LoginServList() const;
    // Copies the hot-update keys (base URLs, time-outs, retry counts, fragment sizes) into `Para`, where
    // the updaters read them.
    void ApplyUpdateParams() const;

    // Reads a decrypted answer; throws StartupAnswerError with the reason when the text is no JSON
    // object, an integer key does not parse as a 32-bit integer, or "remain" or "poptype" is no JSON
    // integer.
    static StartupAnswer Parse(std::string_view json);

    // An integer read from a value's text the way the answer's integer keys are: optional blanks around
    // an optional sign and decimal digits, within 32 bits. None otherwise.
    static std::optional<int> ParseInt(std::string_view text);
};

}  // namespace slg
