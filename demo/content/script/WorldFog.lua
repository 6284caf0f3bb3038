-- WorldFog: the fog of war and the alliance territory from the server's payloads. Fog blocks go
-- through LZ4Tool (decompression, changed cells merged into squares) and are painted into the 800 by
-- 800 texture "Fog", one pixel a cell; lands fill LZ4Tool's alliance table and are painted into
-- "Land". Both textures lie over the map as flat quads: the land under the fog.
WorldFog = {}

local side = 800
local cellSize = 3
local fogColour = Color(0.10, 0.12, 0.18, 0.88)
local clearColour = Color(0, 0, 0, 0)
local never = Color(1, 0, 1, 0.5)       -- a colour no pixel holds: MemsetDestTexture paints them all
local landColours = {Color(0.25, 0.55, 1.0, 0.3), Color(1.0, 0.35, 0.2, 0.4)}
local quadHalf = 200                      -- map units of fog and land quad round the city

local textures

-- A quad over the map from (x0, z0) to (x1, z1) at height y showing the texture of its map area.
local function textureQuad(name, texture, x0, z0, x1, z1, y, order)
    local mesh = Mesh.Create(name)
    mesh:SetVertices({Vector3(x0, y, z0), Vector3(x0, y, z1), Vector3(x1, y, z1), Vector3(x1, y, z0)})
    mesh:SetUVs({Vector2(x0 / 2400, z0 / 2400), Vector2(x0 / 2400, z1 / 2400), Vector2(x1 / 2400, z1 / 2400),
                 Vector2(x1 / 2400, z0 / 2400)})
    mesh:SetTriangles({0, 1, 2, 0, 2, 3})
    local material = Material.Create(name, "Map/Fog")
    material.mainTexture = texture
    material:SetFloat("_Queue", 3000)
    local o = SceneObject.Create(name)
    o:AddComponent("MeshFilter").sharedMesh = mesh
    local renderer = o:AddComponent("MeshRenderer")
    renderer.sharedMaterial = material
    renderer.sortingOrder = order
    return o
end

-- The textures and their quads round (cx, cz), all fog to begin with.
function WorldFog.Create(cx, cz)
    local holder = SceneObject.Create("FogTextures")
    textures = holder:AddComponent("TextureSet")
    local fog = textures:CreatTexture2D(side, side, 4, false, "Fog", 0)
    local land = textures:CreatTexture2D(side, side, 4, false, "Land", 0)
    textures:MemsetDestTexture(fogColour, never, "Fog")
    textures:MemsetDestTexture(clearColour, never, "Land")
    local x0, z0 = math.max(0, cx - quadHalf), math.max(0, cz - quadHalf)
    local x1, z1 = math.min(2400, cx + quadHalf), math.min(2400, cz + quadHalf)
    textureQuad("Land", land, x0, z0, x1, z1, 0.05, 0)
    textureQuad("Fog", fog, x0, z0, x1, z1, 5, 0)
    WorldFog.area = {x0 = x0, z0 = z0, x1 = x1, z1 = z1}
end

-- The fog blocks of a CommonMsg ("fogLine", "fogSide", "fogBlocks", "fog.<n>"): every block against
-- an all-fog baseline, merged, and the squares painted. Gives the blocks and squares applied.
function WorldFog.ApplyBlocks(common)
    local lineNum, idxLine = tonumber(common.fogLine), tonumber(common.fogSide)
    local blocks = {}
    for n in string.gmatch(common.fogBlocks or "", "[^;]+") do blocks[#blocks + 1] = tonumber(n) end
    if #blocks == 0 then return 0, 0 end
    LZ4Tool.MemsetFogData(1, lineNum)
    for i, n in ipairs(blocks) do
        LZ4Tool.ProcessFogData(lineNum, Base64.Decode(common["fog." .. n]), idxLine, n, i == #blocks)
    end
    local squares = textures:SetTextureColorByFogChanges(clearColour, fogColour, "Fog")
    textures:Apply("Fog")
    return #blocks, squares
end

-- The alliance lands of a CommonMsg ("lands", "land.<id>", "landStatus.<id>"), painted round the city.
-- Gives the number of lands and of cells painted.
function WorldFog.ApplyLands(common, cx, cz)
    local ids = {}
    for id in string.gmatch(common.lands or "", "[^;]+") do
        ids[#ids + 1] = tonumber(id)
        LZ4Tool.ProcessAllianceData(tonumber(id), tonumber(common["landStatus." .. id]) or 0,
                                    Base64.Decode(common["land." .. id]))
    end
    local colourOf = {}
    for i, id in ipairs(ids) do colourOf[id] = landColours[(i - 1) % #landColours + 1] end
    local area = WorldFog.area
    local painted = 0
    for y = math.floor(area.z0 / cellSize), math.floor(area.z1 / cellSize) - 1 do
        for x = math.floor(area.x0 / cellSize), math.floor(area.x1 / cellSize) - 1 do
            local key = x + y * side
            if LZ4Tool.HasAllianceArea(key) then
                local colour = colourOf[LZ4Tool.GetAllianceArea(key).Id]
                if colour then
                    textures:SetTextureColorBySize(x, y, 1, colour, "Land")
                    painted = painted + 1
                end
            end
        end
    end
    textures:Apply("Land")
    return #ids, painted
end
