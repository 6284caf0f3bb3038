-- NetManager: the connection to the game server. Connects to the first login server of the start-up
-- answer, logs in with CMD_Login and decodes every server frame with "protobuf.c".
Net = {player = "demo-player"}

function Net.Connect()
    local list = ABUpdater.GetLoginServList()
    local first = string.match(list or "", "^([^,]+)")
    if not first then
        print("[demo] no login server in the start-up answer")
        return
    end
    print("[demo] connecting to ws://" .. first .. "/ws")
    DC.ConnectWebsocket("ws://" .. first .. "/ws", false)
end

function Net.Login()
    DC.WS(100, {Net.player, DemoVersion})
end

-- Every frame type but the heartbeat answer arrives here with its undecoded payload.
function DMProcessData(api, data)
    if api == 33 then
        local result, err = pb.decode("Game.CMDMapResult", data)
        if result then WorldDemo.OnMapResult(result) else print("[demo] undecodable map frame: " .. tostring(err)) end
        return
    end
    if api ~= 32 then
        print("[demo] frame type " .. api .. ", " .. #data .. " bytes")
        return
    end
    local result, err = pb.decode("Game.CMDResult", data)
    if not result then
        print("[demo] undecodable frame: " .. tostring(err))
        return
    end
    if result.Cmd == "CMD_Login" then
        if result.Status == 0 then
            DC.SetLoginSatus(true)
            print("[demo] logged in as " .. tostring(result.CommonMsg["0"]) .. " at " .. tostring(result.MsgTime))
            g_HUD:ShowTip(LEnum("Tip", "Login"))
            Net.loggedIn = true
            WorldDemo.TryEnter()
        else
            print("[demo] login refused, status " .. result.Status)
        end
        return
    end
    if WorldDemo.OnResult(result) then return end
    print("[demo] result of " .. tostring(result.Cmd) .. ", status " .. result.Status)
end
