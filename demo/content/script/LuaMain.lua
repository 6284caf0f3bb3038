-- LuaMain: the demo game's entry point. The shell runs, in order: require 'LuaMain',
-- luaM = LuaMain:new(nil), LuaMain:LoadPB(), luaM:LoadManager(); then "InitLua()" once per frame
-- until the scripts call PersistentLayer.EndInitLua.
LuaMain = {}
LuaMain.__index = LuaMain

function LuaMain:new(o)
    o = o or {}
    setmetatable(o, self)
    return o
end

-- The message codecs: the shell has registered the Game schema with "protobuf.c" already; the demo
-- checks it with the heartbeat command, whose bytes are fixed.
function LuaMain:LoadPB()
    pb = require "protobuf.c"
    json = require "rapidjson"
    assert(pb.encode("Game.CMDMsg", {Cmd = 115, Message = {""}}) == "\8\115\18\0", "Game schema missing")
    print("[demo] LoadPB: Game schema ready")
end

-- The managers: the HUD the shell calls (g_HUD), the SDK callback table (mal), the text lookup
-- (LEnum), the server frame handler (DMProcessData) and the start-up steps (InitLua).
function LuaMain:LoadManager()
    require "DemoVersion"
    require "HUDManager"
    require "NetManager"
    require "StartupSteps"
    require "Music"
    require "Base64"
    require "WorldMap"
    require "WorldFog"
    require "WorldMarch"
    require "RankList"
    require "WorldDemo"
    print("[demo] LoadManager: scripts " .. DemoVersion)
end
