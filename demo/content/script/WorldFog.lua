-- WorldFog: the fog of war and the alliance territory from the server's payloads. Fog blocks go
-- through LZ4Tool (decompression, changed cells merged into squares) and are painted into the texture
-- "FogMask" (one inner pixel a fog cell) shown on a plane over the whole map; lands fill LZ4Tool's
-- alliance table and colour a grid of territory cells round the city. Cell state 0 is fog and 1
-- explored, as the fog search reads them.
WorldFog = {}

local side = 800
local fogColour = Color(0.10, 0.12, 0.18, 0.88)
local clearColour = Color(0, 0, 0, 0)
local landColours = {Color(0.25, 0.55, 1.0, 0.3), Color(1.0, 0.35, 0.2, 0.4)}
local fogHeight = 5         -- above the trees of the close view (2 units)
local territoryHeight = 6   -- over the fog: the player sees whose land lies beyond the explored ring
local territoryCells = 40   -- territory grid side, in cells of 6 map units: 240 units round the city
local territoryCellSize = 6

local fogSet
local territory

-- The fog plane, all fog to begin with, and the territory grid round (cx, cz).
function WorldFog.Create(cx, cz)
    fogSet = SceneObject.Create("Fog"):AddComponent("TextureSet")
    fogSet:CreatTexture2D(side + 2, side + 2, 4, false, "FogMask", 1)
    fogSet:MemsetDestTexture(fogColour, fogColour, "FogMask")
    fogSet:Apply("FogMask")
    fogSet:CreateMapPlane("FogMask", 0, 0, 2400, fogHeight)

    local root = SceneObject.Create("Territory")
    root.transform.position = Vector3(math.floor(cx), territoryHeight, math.floor(cz))
    territory = root:AddComponent("AreaMeshController")
    territory:GenerateAreaMesh(territoryCells, territoryCellSize)
end

-- The fog blocks of a CommonMsg ("fogLine", "fogSide", "fogBlocks", "fog.<n>"): every block against
-- an all-fog baseline, merged, and the squares painted. Gives the blocks and squares applied.
function WorldFog.ApplyBlocks(common)
    local lineNum, idxLine = tonumber(common.fogLine), tonumber(common.fogSide)
    local blocks = {}
    for n in string.gmatch(common.fogBlocks or "", "[^;]+") do blocks[#blocks + 1] = tonumber(n) end
    if #blocks == 0 then return 0, 0 end
    LZ4Tool.MemsetFogData(0, lineNum)
    for i, n in ipairs(blocks) do
        LZ4Tool.ProcessFogData(lineNum, Base64.Decode(common["fog." .. n]), idxLine, n, i == #blocks)
    end
    local squares = fogSet:SetTextureColorByFogChanges(fogColour, clearColour, "FogMask")
    fogSet:Apply("FogMask")
    return #blocks, squares
end

-- The alliance lands of a CommonMsg ("lands", "land.<id>", "landStatus.<id>"), each in its colour.
-- Gives the number of lands and of territory cells coloured.
function WorldFog.ApplyLands(common)
    local count = 0
    for id in string.gmatch(common.lands or "", "[^;]+") do
        count = count + 1
        LZ4Tool.ProcessAllianceData(tonumber(id), tonumber(common["landStatus." .. id]) or 0,
                                    Base64.Decode(common["land." .. id]))
        territory:SetAllianceColor(tonumber(id), landColours[(count - 1) % #landColours + 1])
    end
    return count, territory:ColorCellsByAlliance()
end
