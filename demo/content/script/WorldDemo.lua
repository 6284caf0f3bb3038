-- WorldDemo: the world-map session after login, step by step: the map round the city, the server's
-- units, fog and territory, paths for the armies, their marches, the fog lifted where they walked,
-- then the ranking list. Each step prints a "[demo]" line; "[demo] picture NAME" asks the player for a
-- snapshot of the screen after the frame.
WorldDemo = {stage = "idle"}

local targets = 3         -- armies sent out
local world = {}

local function picture(name) print("[demo] picture " .. name) end

-- The server's frames, kept until the world scene wants them (they may come before it is loaded).
Net.world = {ways = {}, lifts = {}}

-- Enters the world scene once the player is logged in and the scripts' start-up is over.
function WorldDemo.TryEnter()
    if WorldDemo.stage ~= "idle" or not Net.loggedIn or not Net.initDone then return end
    WorldDemo.stage = "loading"
    AB.LoadScene("WorldScene")
end

-- The scene's root behaviour started.
function WorldDemo.Start(behaviour)
    world.behaviour = behaviour
    WorldDemo.stage = "wait-map"
    behaviour:SetUpdateTime("tick", 0.05, 0.05)
end

local function monsters(units)
    local found = {}
    for _, unit in ipairs(units) do
        if unit.UType == "E_Monster" then found[#found + 1] = {x = unit.X / 10, z = unit.Y / 10} end
    end
    return found
end

local steps = {}

function steps.wait_map()
    local map, fog = Net.world.map, Net.world.fog
    if not map or not fog then return end
    local cx, cz = map.PlayerPos.X / 10, map.PlayerPos.Y / 10
    world.city = {x = cx, z = cz}
    local loaded = WorldMap.Load(cx, cz)
    print(string.format("[demo] world loaded: kingdom 1 round (%.0f, %.0f), %d chunks, %d trees at level %d",
                        cx, cz, loaded.chunks, loaded.trees, loaded.level))
    local units = map.MapInfo.MapUnits or {}
    local placed = WorldMap.PlaceUnits(units, map.PlayerPos.Id)
    WorldFog.Create(cx, cz)
    local blocks, squares = WorldFog.ApplyBlocks(fog)
    local lands, cells = WorldFog.ApplyLands(fog)
    print(string.format("[demo] fog blocks applied: %d blocks, %d squares; %d lands, %d territory cells; %d map units",
                        blocks, squares, lands, cells, placed))
    picture("world")
    WorldMarch.BuildMaze(cx, cz, units, WorldMap.water)
    local goals = monsters(units)
    while #goals > targets do table.remove(goals) end
    world.armies = #goals
    WorldMarch.FindPaths(world.city, goals)
    WorldDemo.stage = "paths"
end

function steps.paths()
    if not WorldMarch.PathsDone() then return end
    local sent = WorldMarch.SendOrders()
    print(string.format("[demo] paths found: %d of %d armies, on the worker threads", sent, world.armies))
    world.orders = sent
    WorldDemo.stage = "march"
end

function steps.march()
    while #Net.world.ways > 0 do
        local way = table.remove(Net.world.ways, 1)
        local number, length = WorldMarch.Start(way)
        print(string.format("[demo] army %d marches %.0f map units", number, length))
        if WorldMarch.Count() == 1 then world.behaviour:SetInvoke("mid-march", 1.5) end
    end
    for _, number in ipairs(WorldMarch.NewArrivals()) do
        world.arrived = (world.arrived or 0) + 1
        local lift = Net.world.lifts[number]
        if lift then WorldFog.ApplyBlocks(lift) end
    end
    -- Every order ends in an arrival or a refusal; with no path at all the list comes at once.
    if (world.arrived or 0) + (Net.world.refused or 0) >= world.orders then
        print(string.format("[demo] marches arrived: %d armies, fog lifted along their ways", world.arrived))
        picture("arrived")
        DC.WS(150, {"1"})
        WorldDemo.stage = "list"
    end
end

function steps.list()
    local rank = Net.world.rank
    if not rank then return end
    local screen, rows, onTop = RankList.Show(rank, Net.player)
    -- Half a row (44 high, 4 apart) down the list, so its picture shows rows cut by the viewport's edges.
    local content = screen.transform:Find("Panel/List").gameObject:GetComponent("ScrollRectX").content
    local at = content.anchoredPosition
    content.anchoredPosition = Vector2(at.x, at.y + 24)
    print(string.format("[demo] list shown: ranking of %d rows, you are #%d%s, %d ahead on the red point", rows,
                        rank.MyRank, onTop and " (top layer)" or "", RedPointMgr.GetRedPointData(256)))
    world.behaviour:SetInvoke("list-picture", 0.3)
    WorldDemo.stage = "done"
end

function WorldDemo.OnTimer(tag)
    if tag == "tick" then
        local step = steps[string.gsub(WorldDemo.stage, "-", "_")]
        if step then step() end
    elseif tag == "mid-march" then
        picture("marches")
    elseif tag == "list-picture" then
        picture("list")
        world.behaviour:CancelUpdate()
    end
end

-- The world's frames, from DMProcessData.
function WorldDemo.OnMapResult(result)
    if result.Status ~= 0 then
        print("[demo] map command " .. tostring(result.Cmd) .. " refused, status " .. result.Status)
        if result.Cmd == "CMD_MapArmyGo" then Net.world.refused = (Net.world.refused or 0) + 1 end
    elseif result.Cmd == "CMD_MapInfo" then
        Net.world.map = result
    elseif result.Cmd == "CMD_MapArmyGo" then
        table.insert(Net.world.ways, result.MapWay)
    end
end

function WorldDemo.OnResult(result)
    if result.Cmd == "CMD_MapInfo" then
        Net.world.fog = result.CommonMsg
    elseif result.Cmd == "CMD_MapArmyGo" then
        Net.world.lifts[tonumber(result.CommonMsg.army)] = result.CommonMsg
    elseif result.Cmd == "CMD_RankInfo" then
        Net.world.rank = result.RankInfo
    else
        return false
    end
    return true
end
