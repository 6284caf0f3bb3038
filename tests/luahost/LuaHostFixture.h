// LuaHostFixture: an engine on a manual clock, a persistent and a packaged folder for bundles, an
// empty local store, and the Lua host's process-wide values back at their start for every test.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/AssetFiles.h"
#include "support/EngineFixture.h"

namespace slg::test {

class LuaHostFixture : public EngineFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A bundle in the update folder (where "script" must be) or among the packaged ones.
    void Updated(const std::string& bundle, const std::map<std::string, Bytes>& entries);
    void Packaged(const std::string& bundle, const std::map<std::string, Bytes>& entries);
    static std::map<std::string, Bytes> Scripts(const std::map<std::string, std::string>& sources);

    // Lua host values back at their process start.
    static void ResetLuaHost();

    TempFolder temp_;
};

}  // namespace slg::test
