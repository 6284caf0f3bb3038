-- WorldMarch: armies sent from the city. Paths come from AsynAStar on its worker threads over a maze
-- of the land round the city (map units and water chunks blocked); the server answers each order
-- with its way, and the army marches it with a badge and scrolling route lines.
WorldMarch = {}

local MarchFigure = require "MarchFigure"

local mazeId = 1
local mazeSide = 200        -- map units (one cell each) round the city
local marchSeconds = 3      -- every march takes about this long
local armyColours = {{230, 60, 50}, {60, 140, 240}, {240, 240, 240}}

local origin = {x = 0, z = 0}
local paths = {}            -- army number -> list of map points (Vector3), start first
local wanted = 0
local marches = {}          -- army number -> {mover, badge}

-- The route stripe: bright dashes on a darker band, scrolled by MapLine.
local stripe
local stripeMesh
local function routeLeg(from, to)
    if not stripe then
        stripe = MarchFigure.Stripe(Color32(255, 230, 120, 255), Color32(200, 120, 40, 255))
        -- MapLine scales the leg by 0.05 across and 0.1 times the length along: 48 by 10 makes a stripe
        -- 2.4 map units wide from end to end.
        stripeMesh = MarchFigure.Quad("stripe", 24, 5)
    end
    local material = Material.Create("route", "Map/Route")
    material.mainTexture = stripe
    material:SetFloat("_Queue", 3000)
    -- Drawn over the fog and the territory.
    return MarchFigure.RouteLeg("route leg", stripeMesh, material, Vector3(from.x, 7, from.z),
                                Vector3(to.x, 7, to.z), 1)
end

-- Marks a square footprint (map units, centre and half size) as blocked in the maze.
local function block(x, z, half)
    local bx = math.floor((x - half - origin.x) / 2)
    local bz = math.floor((z - half - origin.z) / 2)
    local size = math.max(1, math.ceil(half))
    AsynAStar.Instance:SetBlockMaze(mazeId, bx, bz, size + 1, size + 1, 1)
end

-- The maze round (cx, cz): every map unit and every water chunk of the view blocked.
function WorldMarch.BuildMaze(cx, cz, units, water)
    origin.x, origin.z = math.floor(cx) - mazeSide // 2, math.floor(cz) - mazeSide // 2
    local finder = AsynAStar.Instance
    finder:InitMaze(mazeId, mazeSide)
    for _, unit in ipairs(units) do block(unit.X / 10, unit.Y / 10, WorldMap.UnitHalfSize(unit)) end
    local size = CSVLodMap.iChunckSize
    for _, chunk in ipairs(water) do block(chunk.x + size / 2, chunk.z + size / 2, size / 2) end
end

-- Asks the workers for a path per army (army i to target i); LuaFindWay gets the answers.
function WorldMarch.FindPaths(from, targets)
    paths, wanted = {}, #targets
    local finder = AsynAStar.Instance
    for i, target in ipairs(targets) do
        finder:GoFindWay(mazeId, Vector3(from.x - origin.x, 0, from.z - origin.z),
                         Vector3(target.x - origin.x, 0, target.z - origin.z), i, i, i)
    end
end

-- Bound by the shell: one finished search per frame. res[1] is the goal, res[#res] the start.
function LuaFindWay(res, index, uId, targetId, pathId)
    local points = {}
    for k = #res, 1, -1 do points[#points + 1] = Vector3(res[k].x + origin.x, 0, res[k].z + origin.z) end
    paths[index] = points
    print(string.format("[demo] path of army %d: %d points", index, #points))
end

function WorldMarch.PathsDone()
    local n = 0
    for _ in pairs(paths) do n = n + 1 end
    return n == wanted
end

-- Sends the orders in army order (the workers finish in any order; the server sees the same traffic
-- every run). Gives how many armies have a path.
function WorldMarch.SendOrders()
    local sent = 0
    for i = 1, wanted do
        local points = paths[i]
        if points and #points >= 2 then
            local way = {}
            for k, p in ipairs(points) do way[k] = math.floor(p.x * 10) .. ":" .. math.floor(p.z * 10) end
            DC.WS(951, {tostring(i), table.concat(way, ";")})
            sent = sent + 1
        else
            print("[demo] no path for army " .. i)
        end
    end
    return sent
end

-- Starts the march of the server's way (MapWay): unit, badge and route legs.
function WorldMarch.Start(way)
    local number = way.StartPoint.Id
    local route = {}
    for k, p in ipairs(way.WayPoints) do route[k] = Vector3(p.X / 10, 0, p.Y / 10) end
    local length = 0
    for k = 1, #route - 1 do
        local dx, dz = route[k + 1].x - route[k].x, route[k + 1].z - route[k].z
        length = length + math.sqrt(dx * dx + dz * dz)
        routeLeg(route[k], route[k + 1])
    end
    local c = armyColours[(number - 1) % #armyColours + 1]
    local unit, badge = MarchFigure.Army("march " .. number, route[1], {
        body = MarchFigure.Sprite(MarchFigure.Texture("unit" .. number, c[1], c[2], c[3])),
        badge = MarchFigure.Sprite(MarchFigure.Texture("badge", 250, 210, 60)),
        tether = MarchFigure.Sprite(MarchFigure.Texture("tether", 255, 255, 255), 1),
        bodySize = 3, iconSize = 2.4, tetherWidth = 0.4, iconRadius = 4,
    })

    local mover = unit:AddComponent("UpdateTeamPos")
    mover:Init(number)
    mover:DoMyPath(route, math.max(5, length / marchSeconds), 0, "", "", false)
    marches[number] = {mover = mover, badge = badge, arrived = false}
    return number, length
end

-- Armies that reached the end of their way since the last call.
function WorldMarch.NewArrivals()
    local arrived = {}
    for number, march in pairs(marches) do
        if not march.arrived and not march.mover._isUpdate then
            march.arrived = true
            arrived[#arrived + 1] = number
        end
    end
    table.sort(arrived)
    return arrived
end

function WorldMarch.Count()
    local n = 0
    for _ in pairs(marches) do n = n + 1 end
    return n
end
