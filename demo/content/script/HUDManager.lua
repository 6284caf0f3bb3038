-- HUDManager: the scripts' HUD that the shell calls as g_HUD:Method(...), the platform SDK callback
-- table "mal" and the text lookup LEnum.
g_HUD = {loading = false}

function g_HUD:ShowTip(text) print("[demo] tip: " .. tostring(text)) end
function g_HUD:Logout() print("[demo] logout") end
function g_HUD:ShowLoading(info) self.loading = true; print("[demo] loading: " .. tostring(info)) end
function g_HUD:CloseLoading() self.loading = false end
function g_HUD:ShowLoadingPure(info, t1, t2) self.loading = true end
function g_HUD:CloseLoadingPure() self.loading = false end
function g_HUD:SetLogState() print("[demo] log state changed") end

function g_HUD:OnConnectOpen(reconnected)
    print("[demo] socket open (reconnect " .. tostring(reconnected) .. ")")
    Net.Login()
end

function g_HUD:ShowReconnect(code, info)
    print("[demo] reconnect asked: " .. tostring(code) .. " " .. tostring(info))
    DC.ReConnection()
end

function g_HUD:ReconnectFailed() print("[demo] connection lost") end
function g_HUD:OnSocketError(text) print("[demo] socket error: " .. tostring(text)) end

function g_HUD:OnPongTime(ms)
    print("[demo] pong, round trip " .. tostring(ms) .. " ms")
end

mal = {}
function mal.sdkCallBack(text) print("[demo] sdk: " .. tostring(text)) end

-- Texts by enumeration type and id; the demo knows a handful.
local texts = {Tip = {Welcome = "Welcome to the demo", Login = "Logged in"}}
function LEnum(kind, id)
    local group = texts[kind]
    return group and group[id] or (tostring(kind) .. "." .. tostring(id))
end
