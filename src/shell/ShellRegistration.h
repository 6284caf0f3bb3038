// ShellRegistration: the ordered registration list of the whole process — the engine first, then the
// shell's tiers bottom to top — the way a language runtime lists its standard libraries. Programs call
// it once before they load a scene or a script.
#pragma once

namespace slg {

void RegisterShell();

}  // namespace slg
