// The libFuzzer entry of one parser of FuzzParsers, chosen at build time (SLG_FUZZ_TARGET).
#include "support/FuzzParsers.h"

#include "platform/base/Log.h"
#include "shell/ShellRegistration.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Parsers log what they refuse; at millions of inputs that is only noise.
    slg::platform::Log::SetConsole(false);
    // The templates name registered component classes.
    slg::RegisterShell();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto& entry = slg::testing::FuzzParsers::Named(SLG_FUZZ_TARGET);
    entry.run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
