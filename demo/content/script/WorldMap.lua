-- WorldMap: the visible world round the player's city: the camera, the chunk ground of the generated
-- kingdom (tables from the "csvmap" bundle), its trees at the camera's level of detail, and the map
-- units the server sent.
WorldMap = {}

local kingdom = 1
local viewHalfHeight = 60          -- map units: the camera shows 160 by 120 round the city
local groundMargin = 200           -- map units of ground built round the city
WorldMap.waterChunk = 106

local groundColours = {
    [101] = Color32(86, 140, 62, 255), [102] = Color32(58, 110, 48, 255), [103] = Color32(120, 130, 60, 255),
    [104] = Color32(110, 160, 80, 255), [105] = Color32(140, 120, 80, 255), [106] = Color32(50, 90, 170, 255),
}
local treeColours = {[1] = Color32(20, 70, 30, 255), [2] = Color32(35, 95, 25, 255), [4] = Color32(60, 110, 20, 255)}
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

-- A flat cone: a point above a square, seen from above as four shaded triangles.
local function treeMesh(id)
    local c = treeColours[id]
    local dark = Color32(c.r // 2, c.g // 2, c.b // 2, 255)
    local mesh = Mesh.Create("tree " .. id)
    mesh:SetVertices({Vector3(0, 2, 0), Vector3(-1, 0, -1), Vector3(-1, 0, 1), Vector3(1, 0, 1), Vector3(1, 0, -1)})
    mesh:SetColors({c, dark, c, dark, c})
    mesh:SetTriangles({0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1})
    return mesh
end

-- Tree templates get their meshes before the pools are made, so every copy carries one.
local function dressTrees(map)
    for id, row in pairs(map.C_MapPrefabConfig) do
        if row.IsTree == 1 then
            local template = AB.GetAssetSceneObject("pf", row.sPrefabName)
            local mesh = treeMesh(id)
            local function dress(o)
                local filter = o:GetComponent("MeshFilter")
                if filter then filter.sharedMesh = mesh end
            end
            dress(template.root)
            local t = template.root.transform
            for i = 0, t.childCount - 1 do dress(t:GetChild(i).gameObject) end
        end
    end
end

-- The chunk ground inside a rectangle as one mesh; gives the number of chunks and the water chunks.
local function buildGround(map, minX, minZ, maxX, maxZ)
    local vertices, colours, triangles, water = {}, {}, {}, {}
    local size = CSVLodMap.iChunckSize
    local chunks = 0
    for x = math.max(0, minX - minX % size), math.min(2400 - size, maxX), size do
        for z = math.max(0, minZ - minZ % size), math.min(2400 - size, maxZ), size do
            local p = map.C_MapAllStrConfig[x .. "_" .. z]
            local c = groundColours[p.id]
            if p.id == WorldMap.waterChunk then water[#water + 1] = {x = x, z = z} end
            local n = #vertices
            vertices[n + 1] = Vector3(x, -0.1, z)
            vertices[n + 2] = Vector3(x, -0.1, z + size)
            vertices[n + 3] = Vector3(x + size, -0.1, z + size)
            vertices[n + 4] = Vector3(x + size, -0.1, z)
            for k = 1, 4 do colours[n + k] = c end
            local m = #triangles
            triangles[m + 1], triangles[m + 2], triangles[m + 3] = n, n + 1, n + 2
            triangles[m + 4], triangles[m + 5], triangles[m + 6] = n, n + 2, n + 3
            chunks = chunks + 1
        end
    end
    local mesh = Mesh.Create("ground")
    mesh:SetVertices(vertices)
    mesh:SetColors(colours)
    mesh:SetTriangles(triangles)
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
    dressTrees(map)

    local eye = SceneObject.Create("Main Camera")
    eye.tag = "MainCamera"
    local camera = eye:AddComponent("Camera")
    camera.orthographic = true
    camera.orthographicSize = viewHalfHeight
    camera.clearFlags = CameraClearFlags.SolidColor
    camera.backgroundColor = Color(0, 0, 0, 1)
    camera.cullingMask = ~(1 << 16)  -- parked trees stay out of the picture
    eye.transform.eulerAngles = Vector3(90, 0, 0)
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
