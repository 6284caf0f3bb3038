// HudRecorder: the recording script HUD.
#include "support/HudRecorder.h"

#include "luahost/LuaBehaviour.h"
#include "platform/lua/LuaState.h"

namespace slg::test {

namespace {
// Records script calls as texts in a Lua global list, which the C++ side reads back by running
// small chunks. Looking up a missing name in g_HUD yields a function that records under that name,
// so no list of HUD methods is needed. Arguments are counted with select('#'), which keeps nils,
// and floats get two decimals: 1 reads "1" but 1.0 reads "1.00". The constructor runs this script
// before it installs the state.
constexpr const char* kRecorder = R"lua(
calls = {}
local function text(...)
    local parts = {}
    for i = 1, select('#', ...) do
        local v = select(i, ...)
        if type(v) == "string" then parts[#parts + 1] = "'" .. v .. "'"
        elseif math.type(v) == "float" then parts[#parts + 1] = string.format("%.2f", v)
        else parts[#parts + 1] = tostring(v) end
    end
    return table.concat(parts, ",")
end
g_HUD = setmetatable({}, {__index = function(_, name)
    return function(self, ...)
        if self ~= g_HUD then calls[#calls + 1] = "not a method call: " .. name; return end
        calls[#calls + 1] = name .. "(" .. text(...) .. ")"
    end
end})
mal = {sdkCallBack = function(...) calls[#calls + 1] = "sdkCallBack(" .. text(...) .. ")" end}
function LEnum(kind, id) return "text of " .. kind .. "." .. id end
)lua";
}  // namespace

HudRecorder::HudRecorder() : lua_(std::make_shared<platform::LuaState>()) {
    lua_->DoString(kRecorder, "HudRecorder");
    LuaBehaviour::SetLuaEnv(lua_);
}

HudRecorder::~HudRecorder() {
    // Uninstalls only its own state, so a recorder that dies after another was installed leaves
    // the newer one in place.
    if (LuaBehaviour::HasLuaEnv() && LuaBehaviour::luaEnv() == lua_) LuaBehaviour::SetLuaEnv(nullptr);
}

std::vector<std::string> HudRecorder::Calls() const {
    std::vector<std::string> out;
    const platform::Value calls = lua_->DoString("return calls").at(0);
    if (!calls.isList()) return out;  // an empty table reads as an empty map
    for (const auto& call : calls.AsList()) out.push_back(call.AsString());
    return out;
}

std::vector<std::string> HudRecorder::CallsOf(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& call : Calls()) {
        // Searching backwards from position 0 tests the start only. It is a prefix match:
        // "OnConnect" also finds "OnConnectOpen(0)", while "OnConnect(" does not.
        if (call.rfind(name, 0) == 0) out.push_back(call);
    }
    return out;
}

void HudRecorder::Clear() {
    // The recording functions look up the global `calls` on each call, so they write to the new
    // table from here on.
    lua_->DoString("calls = {}");
}

}  // namespace slg::test
