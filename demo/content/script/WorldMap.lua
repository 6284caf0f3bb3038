-- WorldMap: the visible world round the player's city: the camera, the chunk ground of the generated
-- kingdom (tables from the "csvmap" bundle), its trees at the camera's level of detail, and the map
-- units the server sent.
WorldMap = {}

local MapScenery = require "MapScenery"

local kingdom = 1
local viewHalfHeight = 60          -- map units: the camera shows 160 by 120 round the city
local groundMargin = 200           -- map units of ground built round the city
WorldMap.waterChunk = 106

-- Map unit looks by type: colour and half size in map units.
local unitLooks = {
    E_City = {Color32(200, 60, 50, 255), 4}, E_Monster = {Color32(150, 60, 190, 255), 2},
    E_Farm = {Color32(230, 200, 90, 255), 2}, E_Gold = {Color32(250, 220, 30, 255), 2},
    E_Rock = {Color32(130, 130, 140, 255), 2},
}
local ownCity = Color32(250, 250, 250, 255)

-- The level of detail a camera of this orthographic half height sees.
function WorldMap.LevelFor(halfHeight)
    if halfHeight <= 60 then return 0 elseif halfHeight <= 150 then return 1 elseif halfHeight <= 300 then return 2 end
    return 3
end

local function flatSquare(name, x, z, half, y, colour)
    local mesh = Mesh.Create(name)
    mesh:SetVertices({Vector3(x - half, y, z - half), Vector3(x - half, y, z + half),
                      Vector3(x + half, y, z + half), Vector3(x + half, y, z - half)})
    mesh:SetColors({colour, colour, colour, colour})
    mesh:SetTriangles({0, 1, 2, 0, 2, 3})
    local o = SceneObject.Create(name)
    o:AddComponent("MeshFilter").sharedMesh = mesh
    o:AddComponent("MeshRenderer")
    return o
end

-- The chunk ground inside a rectangle as one mesh; gives the number of chunks and the water chunks.
local function buildGround(map, minX, minZ, maxX, maxZ)
    local chunks, water = 0, {}
    local mesh = MapScenery.GroundMesh(map, minX, minZ, maxX, maxZ, function(x, z, id)
        if id == WorldMap.waterChunk then water[#water + 1] = {x = x, z = z} end
        chunks = chunks + 1
    end)
    local ground = SceneObject.Create("Ground")
    ground:AddComponent("MeshFilter").sharedMesh = mesh
    ground:AddComponent("MeshRenderer")
    return chunks, water
end

-- Loads the kingdom and shows the world round (cx, cz) (map units); gives what it placed.
function WorldMap.Load(cx, cz)
    Screen.SetResolution(800, 600)
    local map = CSVLodMap.Instance
    map:LoadLodConfig(kingdom)
    MapScenery.DressTrees(map)

    local eye, camera = MapScenery.TopCamera()
    camera.orthographicSize = viewHalfHeight
    eye.transform.position = Vector3(cx, 200, cz)
    WorldMap.camera = camera

    local minX, minZ = math.floor(cx - groundMargin), math.floor(cz - groundMargin)
    local maxX, maxZ = math.ceil(cx + groundMargin), math.ceil(cz + groundMargin)
    local chunks, water = buildGround(map, minX, minZ, maxX, maxZ)
    WorldMap.water = water

    local level = WorldMap.LevelFor(camera.orthographicSize)
    local halfWidth = camera.orthographicSize * 800 / 600
    local trees = TreesMgr.Instance
    trees:InitTreesMgr()
    trees:TreesSetScale(1)
    trees:LoadTrees(level, cx - halfWidth, cz - camera.orthographicSize, cx + halfWidth, cz + camera.orthographicSize)
    return {chunks = chunks, trees = #trees.listObjTreesShow, level = level}
end

-- The server's map units as flat squares; the player's own city in white.
function WorldMap.PlaceUnits(units, playerId)
    local placed = 0
    for _, unit in ipairs(units) do
        local look = unitLooks[unit.UType]
        if look then
            local colour = unit.Id == playerId and ownCity or look[1]
            flatSquare("unit " .. unit.Id, unit.X / 10, unit.Y / 10, look[2], 0.2, colour)
            placed = placed + 1
        end
    end
    return placed
end

function WorldMap.UnitHalfSize(unit)
    local look = unitLooks[unit.UType]
    return look and look[2] or 0
end

WorldMap.FlatSquare = flatSquare
