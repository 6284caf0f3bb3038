-- WorldMarch: armies sent from the city. Paths come from AsynAStar on its worker threads over a maze
-- of the land round the city (map units and water chunks blocked); the server answers each order
-- with its way, and the army marches it with a badge and scrolling route lines.
WorldMarch = {}

local mazeId = 1
local mazeSide = 200        -- map units (one cell each) round the city
local marchSeconds = 3      -- every march takes about this long
local armyColours = {{230, 60, 50}, {60, 140, 240}, {240, 240, 240}}

local origin = {x = 0, z = 0}
local paths = {}            -- army number -> list of map points (Vector3), start first
local wanted = 0
local marches = {}          -- army number -> {mover, badge}

local function texture(name, r, g, b, a)
    local t = Texture2D.Create(name, 1, 1)
    t:SetPixel32(0, 0, Color32(r, g, b, a or 255))
    return t
end
local function sprite1(t, pivotY)
    return Sprite.Create(t, Rect(0, 0, 1, 1), Vector2(0.5, pivotY or 0.5), 1)
end

-- The route stripe: bright dashes on a darker band, scrolled by MapLine.
local stripe
local stripeMesh
local function routeLeg(from, to)
    if not stripe then
        stripe = Texture2D.Create("stripe", 1, 4)
        for y = 0, 3 do stripe:SetPixel32(0, y, y < 2 and Color32(255, 230, 120, 255) or Color32(200, 120, 40, 255)) end
        stripeMesh = Mesh.Create("stripe")
        -- MapLine scales the leg by 0.05 across and 0.1 times the length along: 48 by 10 makes a stripe
        -- 2.4 map units wide from end to end.
        local w, l = 24, 5
        stripeMesh:SetVertices({Vector3(-w, 0, -l), Vector3(w, 0, -l), Vector3(w, 0, l), Vector3(-w, 0, l)})
        stripeMesh:SetUVs({Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)})
        stripeMesh:SetTriangles({0, 2, 1, 0, 3, 2})
    end
    local material = Material.Create("route", "Map/Route")
    material.mainTexture = stripe
    material:SetFloat("_Queue", 3000)
    local o = SceneObject.Create("route leg")
    o:SetActive(false)
    o:AddComponent("MeshFilter").sharedMesh = stripeMesh
    local renderer = o:AddComponent("MeshRenderer")
    renderer.sharedMaterial = material
    renderer.sortingOrder = 1           -- over the fog and the territory
    local line = o:AddComponent("MapLine")
    o:SetActive(true)
    line:SetLine(Vector3(from.x, 7, from.z), Vector3(to.x, 7, to.z))
    return line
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
    local unit = SceneObject.Create("march " .. number)
    unit.transform.position = route[1]
    local body = SceneObject.Create("body")
    body.transform:SetParent(unit.transform, false)
    body.transform.localEulerAngles = Vector3(90, 0, 0)
    local bodySprite = body:AddComponent("SpriteRenderer")
    bodySprite.sprite = sprite1(texture("unit" .. number, c[1], c[2], c[3]))
    bodySprite.drawMode = SpriteDrawMode.Sliced
    bodySprite.size = Vector2(3, 3)
    bodySprite.sortingOrder = 3

    local plane = SceneObject.Create("badge plane")
    plane.transform:SetParent(unit.transform, false)
    plane.transform.localEulerAngles = Vector3(90, 0, 0)
    plane:SetActive(false)
    local icon = SceneObject.Create("icon")
    icon.transform:SetParent(plane.transform, false)
    local iconSprite = icon:AddComponent("SpriteRenderer")
    iconSprite.sprite = sprite1(texture("badge", 250, 210, 60))
    iconSprite.drawMode = SpriteDrawMode.Sliced
    iconSprite.size = Vector2(2.4, 2.4)
    iconSprite.sortingOrder = 5
    local tether = SceneObject.Create("tether")
    tether.transform:SetParent(plane.transform, false)
    local tetherRenderer = tether:AddComponent("SpriteRenderer")
    tetherRenderer.sprite = sprite1(texture("tether", 255, 255, 255), 1)
    tetherRenderer.drawMode = SpriteDrawMode.Sliced
    tetherRenderer.size = Vector2(0.4, 1)
    tetherRenderer.sortingOrder = 4
    local badge = plane:AddComponent("UpdateTeamUI")
    badge.iconAndNameNode = icon
    badge.iconRadius = 4
    plane:SetActive(true)
    badge:SetIconLine(tether)
    badge:ShowIcon(90, Vector3(1, 1, 1), 0.6, 0.3)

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
