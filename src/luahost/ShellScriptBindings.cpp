// ShellScriptBindings: the link anchor of the binding files.
#include "luahost/ShellScriptBindings.h"

namespace slg {

// Each binding file defines one of these as the result of its registrations.
extern const bool kStartupScriptBindings;
extern const bool kAssetScriptBindings;

bool ShellScriptBindings::Linked() { return kStartupScriptBindings && kAssetScriptBindings; }

}  // namespace slg
