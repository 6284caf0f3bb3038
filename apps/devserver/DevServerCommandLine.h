// DevServerCommandLine: the slg-devserver program: options, start, "listening on 127.0.0.1:PORT" as
// the first line of output, one line per request, clean stop on SIGINT or SIGTERM.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "devserver/DevServerConfig.h"

namespace slg::devserver {

class DevServerCommandLine {
  public:
    // Parses the options into a configuration. Returns none (after printing help or the error to
    // `out`/`err`) when the program should exit with `exitCode`.
    static std::optional<DevServerConfig> Parse(const std::vector<std::string>& arguments, std::ostream& out,
                                                std::ostream& err, int& exitCode);

    // The whole program.
    static int Main(int argc, char** argv);
};

}  // namespace slg::devserver
