-- MapScenery: the look of the generated kingdom, shared by the world map and the map pictures: the
-- chunk ground coloured by chunk type, the meshes of the tree templates, and the camera looking
-- straight down on the map.
local MapScenery = {}

local groundColours = {
    [101] = Color32(86, 140, 62, 255), [102] = Color32(58, 110, 48, 255), [103] = Color32(120, 130, 60, 255),
    [104] = Color32(110, 160, 80, 255), [105] = Color32(140, 120, 80, 255), [106] = Color32(50, 90, 170, 255),
}
local treeColours = {[1] = Color32(20, 70, 30, 255), [2] = Color32(35, 95, 25, 255), [4] = Color32(60, 110, 20, 255)}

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
function MapScenery.DressTrees(map)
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

-- The ground of the chunks inside a rectangle (map units) as one mesh; `eachChunk(x, z, id)`, when
-- given, is told of every chunk laid.
function MapScenery.GroundMesh(map, minX, minZ, maxX, maxZ, eachChunk)
    local vertices, colours, triangles = {}, {}, {}
    local size = CSVLodMap.iChunckSize
    for x = math.max(0, minX - minX % size), math.min(2400 - size, maxX), size do
        for z = math.max(0, minZ - minZ % size), math.min(2400 - size, maxZ), size do
            local p = map.C_MapAllStrConfig[x .. "_" .. z]
            local c = groundColours[p.id]
            if eachChunk then eachChunk(x, z, p.id) end
            local n = #vertices
            vertices[n + 1] = Vector3(x, -0.1, z)
            vertices[n + 2] = Vector3(x, -0.1, z + size)
            vertices[n + 3] = Vector3(x + size, -0.1, z + size)
            vertices[n + 4] = Vector3(x + size, -0.1, z)
            for k = 1, 4 do colours[n + k] = c end
            local m = #triangles
            triangles[m + 1], triangles[m + 2], triangles[m + 3] = n, n + 1, n + 2
            triangles[m + 4], triangles[m + 5], triangles[m + 6] = n, n + 2, n + 3
        end
    end
    local mesh = Mesh.Create("ground")
    mesh:SetVertices(vertices)
    mesh:SetColors(colours)
    mesh:SetTriangles(triangles)
    return mesh
end

-- The main camera, orthographic, looking straight down and clearing to black; the trees parked on
-- layer 16 stay out of the picture. Gives the object and the camera.
function MapScenery.TopCamera()
    local eye = SceneObject.Create("Main Camera")
    eye.tag = "MainCamera"
    local camera = eye:AddComponent("Camera")
    camera.orthographic = true
    camera.clearFlags = CameraClearFlags.SolidColor
    camera.backgroundColor = Color(0, 0, 0, 1)
    camera.cullingMask = ~(1 << 16)
    eye.transform.eulerAngles = Vector3(90, 0, 0)
    return eye, camera
end

return MapScenery
