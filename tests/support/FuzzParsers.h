// FuzzParsers: one entry per parser that reads text or bytes from outside (a server, a bundle, the
// disk). Each entry feeds its input to the parser the way the program does and lets only the errors
// that parser documents pass; anything else (a crash, undefined behaviour, another exception) is a
// finding. The libFuzzer targets under fuzz/ and the corpus replay test share this table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace slg::testing {

class FuzzParsers {
  public:
    struct Entry {
        std::string name;  // also the corpus folder under fuzz/corpus/
        std::function<void(std::string_view input)> run;
    };

    static const std::vector<Entry>& All();
    // The entry of that name; throws std::out_of_range for an unknown one.
    static const Entry& Named(std::string_view name);

    static void Manifest(std::string_view input);
    static void ProgressList(std::string_view input);
    static void VersionNumber(std::string_view input);
    static void Envelope(std::string_view input);
    static void StartupAnswerText(std::string_view input);
    static void GameFrameWithCommand(std::string_view input);
    static void TableText(std::string_view input);
    static void Lz4Payload(std::string_view input);
    static void Template(std::string_view input);
    static void WorldCommand(std::string_view input);
    // "protobuf.c" decode read straight from the wire against the reflection path. The first byte picks
    // the message type; an input may also start with "#<full name>\n" instead.
    static void LuaDecode(std::string_view input);
};

}  // namespace slg::testing
