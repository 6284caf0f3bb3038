// MapUnitsFixture: an engine on a manual clock with a packaged and an update folder for bundles, the
// Lua host and the map units' registries back at their start for every test, and unit objects that
// carry a Lua behaviour whose script records what reaches it in the global `seen`.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "luahost/LuaBehaviour.h"
#include "platform/lua/LuaState.h"
#include "platform/scene/SceneObject.h"
#include "support/AssetFiles.h"
#include "support/EngineFixture.h"

namespace slg::test {

class MapUnitsFixture : public EngineFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Scripts for the unit behaviours, in the "script" bundle (written before the first unit wakes).
    void Scripts(const std::map<std::string, std::string>& sources);
    void Packaged(const std::string& bundle, const std::map<std::string, Bytes>& entries);
    // A unit object (inactive while configured) with a Lua behaviour running `script` and a T.
    template <typename T>
    T* MakeUnit(const std::string& script, const std::string& name = "unit") {
        platform::SceneObject* object = platform::SceneObject::Create(name);
        object->SetActive(false);
        auto* behaviour = object->AddComponent<LuaBehaviour>();
        behaviour->luaScriptName = script;
        T* component = object->AddComponent<T>();
        object->SetActive(true);
        return component;
    }
    // A new object under parent (local position zero).
    static platform::SceneObject* Child(const std::string& name, platform::SceneObject* parent);
    std::vector<std::string> Seen() const;
    void ClearSeen();
    // One frame of the persistent layer's unit steps, after the engine frame.
    void UnitFrame(double seconds);

    TempFolder temp_;
    std::shared_ptr<platform::LuaState> state_;

  private:
    static void ResetRegistries();
};

}  // namespace slg::test
