// RedPoint: the badge component on a UI object, bound to one node of the red point tree. It shows a
// count (capped as maxNumType says), a plain dot, or lets a Lua function "luaShowUI" of the object's
// Lua behaviour draw it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/lua/LuaFunction.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg::platform {
class Image;
class Text;
}  // namespace slg::platform

namespace slg {

class LuaBehaviour;

enum class MaxNumType {
    NoLimit = 0,
    MaxNum = 1,
    Plus = 2,
    Dot = 3,
    Customize1 = 4,
    Customize2 = 5,
    Customize3 = 6,
    Customize4 = 7
};

class RedPoint : public platform::MonoBehaviour {
  public:
    static constexpr const char* kLuaHook = "luaShowUI";

    bool autoRegist = true;
    std::int64_t rpe = -1;
    bool UseLua = false;
    bool bUseNum = true;
    int maxnum = 99;
    MaxNumType maxNumType = MaxNumType::Plus;
    // The count label; its parent object is the count background.
    platform::Ref<platform::Text> txt;
    platform::Ref<platform::Image> img;
    platform::Ref<LuaBehaviour> lua;
    platform::LuaFunction luaShowUI;

    // Binds to a node chosen at run time.
    void InitRedPoint(std::int64_t rpeid);
    void ShowUI(int num);
    void SetNum(int num);
    // The text the label shows for a count.
    std::string NumText(int num) const;
    // The text the Lua hook receives: count, maxnum, maxNumType and bUseNum as "5;99;2;1".
    std::string LuaText(int num) const;

    // Drops every badge's Lua hook (the Lua environment's clear step runs it before disposal).
    static void DropLuaHooks();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void PrepareLuaHook();
};

}  // namespace slg
