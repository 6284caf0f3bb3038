-- Pictures of the generated kingdom: chunk ground coloured by chunk type and the trees the trees manager
-- places for the view, at level 0 (close) and level 3 (far); then the fog of war and alliance
-- territory over the map (map-fog.png), fed as the game server sends them (LZ4 blocks).
--   slg-player --packaged build/worldmap/packaged --fps 0 --lua demo/worldmap/MapPicture.lua OUT_DIR
local out = arg[1] or "."
-- The look of the map is the game's own (demo/content/script, beside this folder).
local here = arg[0]:match("^(.*)/") or "."
package.path = here .. "/../content/script/?.lua;" .. package.path
local MapScenery = require "MapScenery"

Screen.SetResolution(800, 600)

local map = CSVLodMap.Instance
map:LoadLodConfig(1)

MapScenery.DressTrees(map)

-- The ground of the chunks inside a rectangle, as one mesh.
local ground = SceneObject.Create("Ground")
local groundFilter = ground:AddComponent("MeshFilter")
ground:AddComponent("MeshRenderer")
local function buildGround(minX, minY, maxX, maxY)
    groundFilter.sharedMesh = MapScenery.GroundMesh(map, minX, minY, maxX, maxY)
end

local eye, camera = MapScenery.TopCamera()

local trees = TreesMgr.Instance
trees:InitTreesMgr()

local function picture(level, cx, cz, halfHeight, scale, file)
    local halfWidth = halfHeight * 800 / 600
    local minX, minY, maxX, maxY = cx - halfWidth, cz - halfHeight, cx + halfWidth, cz + halfHeight
    buildGround(math.floor(minX), math.floor(minY), math.ceil(maxX), math.ceil(maxY))
    trees:TreesSetScale(scale)
    trees:LoadTrees(level, minX, minY, maxX, maxY)
    camera.orthographicSize = halfHeight
    eye.transform.position = Vector3(cx, 200, cz)
    FrameRunner.RunFrames(1)
    Snapshot.CaptureToFile(out .. "/" .. file)
    print(string.format("%s: level %d, %d trees", file, level, #trees.listObjTreesShow))
end

picture(0, 615, 615, 45, 1, "map-level0.png")
picture(3, 1200, 1200, 450, 6, "map-level3.png")

-- Fog of war: the whole grid fogged (state 0), then the blocks of 100 x 100 cells that hold explored
-- cells (state 1: a disc round the map's centre), merged into squares and painted into a TextureSet
-- texture shown over the map.
local side, blockSide = 800, 100
local function explored(x, y) return (x - 400) ^ 2 + (y - 400) ^ 2 <= 50 ^ 2 end
LZ4Tool.MemsetFogData(0, side)
local blocks = {}
for by = 3, 4 do
    for bx = 3, 4 do blocks[#blocks + 1] = by * (side // blockSide) + bx end
end
for i, fogidx in ipairs(blocks) do
    local x0, y0 = fogidx % (side // blockSide) * blockSide, fogidx // (side // blockSide) * blockSide
    local bytes = {}
    for cy = 0, blockSide - 1 do
        for cx = 0, blockSide - 1 do bytes[#bytes + 1] = explored(x0 + cx, y0 + cy) and "1" or "0" end
    end
    LZ4Tool.ProcessFogData(side, LZ4Tool.CompressBuffer(table.concat(bytes)), blockSide, fogidx, i == #blocks)
end
local fogColour, clear = Color(0.55, 0.58, 0.66, 0.85), Color(0, 0, 0, 0)
local fogRoot = SceneObject.Create("Fog")
local fogSet = fogRoot:AddComponent("TextureSet")
fogSet:CreatTexture2D(side + 2, side + 2, 4, false, "FogMask", 1)
fogSet:MemsetDestTexture(fogColour, fogColour, "FogMask")
fogSet:SetTextureColorByFogChanges(fogColour, clear, "FogMask")
fogSet:Apply("FogMask")
fogSet:CreateMapPlane("FogMask", 0, 0, 2400, 20)  -- above the trees (12 units at level 3)

-- Alliance territory: two lands as the server sends them (one bitmap of 800 x 800 bytes per land, in
-- reverse cell order), shown by a grid of 30-unit cells centred on the map.
local function landBitmap(x0, y0, x1, y1)  -- cells x0..x1-1, y0..y1-1 (fog cells)
    local rows = {}
    for j = side - 1, 0, -1 do  -- reverse key order: the last row first, each row right to left
        if j >= y0 and j < y1 then
            rows[#rows + 1] = string.rep("0", side - x1) .. string.rep("1", x1 - x0) .. string.rep("0", x0)
        else
            rows[#rows + 1] = string.rep("0", side)
        end
    end
    return LZ4Tool.CompressBuffer(table.concat(rows))
end
LZ4Tool.ProcessAllianceData(7, 1, landBitmap(320, 420, 380, 480))  -- map x 960..1140, z 1260..1440
LZ4Tool.ProcessAllianceData(9, 1, landBitmap(380, 420, 440, 460))  -- map x 1140..1320, z 1260..1380
assert(WorldShaders.Has("Map/AllianceArea"), "territory cells need their shader program")
local territoryRoot = SceneObject.Create("Territory")
territoryRoot.transform.position = Vector3(1200, 25, 1200)  -- over the fog
local territory = territoryRoot:AddComponent("AreaMeshController")
territory:GenerateAreaMesh(80, 30)
territory:SetAllianceColor(7, Color(0.9, 0.2, 0.2, 0.35))
territory:SetAllianceColor(9, Color(0.2, 0.4, 0.95, 0.35))
local coloured = territory:ColorCellsByAlliance()

picture(3, 1200, 1230, 300, 6, "map-fog.png")
print(string.format("map-fog.png: %d fog squares, %d territory cells", #LZ4Tool.MapFogChangeInfos, coloured))
