-- Three marches on multi-leg routes, seen from above: each unit walks its path (UpdateTeamPos), its
-- route legs are scrolling ground stripes (MapLine) and its badge swings round it on a tether
-- (UpdateTeamUI). A picture every 0.5 s of game time goes to the folder given as the first argument.
--   slg-player --fps 30 --lua demo/snapshots/marches.lua out/marches
local out = arg[1] or 'snapshots'

Screen.SetResolution(480, 480)
-- The persistent layer steps the marches every frame, as in the game.
local _ = PersistentLayer.Instance

-- Solid colours as one-texel textures, and sprites cut from them.
local function Texture(name, r, g, b, a)
    local t = Texture2D.Create(name, 1, 1)
    t:SetPixel32(0, 0, Color32(r, g, b, a or 255))
    return t
end
local function Sprite1(texture, pivotY)
    return Sprite.Create(texture, Rect(0, 0, 1, 1), Vector2(0.5, pivotY or 0.5), 1)
end
-- A flat quad in the x-z plane, x and z from -half to half.
local function Quad(name, half)
    local m = Mesh.Create(name)
    m:SetVertices({Vector3(-half, 0, -half), Vector3(half, 0, -half), Vector3(half, 0, half), Vector3(-half, 0, half)})
    m:SetUVs({Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)})
    m:SetTriangles({0, 2, 1, 0, 3, 2})
    return m
end
local function MeshObject(name, mesh, material)
    local o = SceneObject.Create(name)
    o:SetActive(false)
    o:AddComponent('MeshFilter').sharedMesh = mesh
    o:AddComponent('MeshRenderer').sharedMaterial = material
    return o
end

-- The camera looks straight down on a 40 x 40 field.
local cam = SceneObject.Create('camera')
cam.tag = 'MainCamera'
cam.transform.position = Vector3(20, 50, 20)
cam.transform.eulerAngles = Vector3(90, 0, 0)
local camera = cam:AddComponent('Camera')
camera.orthographic = true
camera.orthographicSize = 21
camera.backgroundColor = Color(0.05, 0.05, 0.08, 1)

local groundMat = Material.Create('ground', 'Map/Ground')
groundMat:SetColor('_Color', Color(0.18, 0.32, 0.16, 1))
local ground = MeshObject('ground', Quad('ground', 20), groundMat)
ground.transform.position = Vector3(20, -0.1, 20)
ground:SetActive(true)

-- The stripe texture: bright dashes on a darker band, scrolled by MapLine.
local stripe = Texture2D.Create('stripe', 1, 4)
for y = 0, 3 do stripe:SetPixel32(0, y, y < 2 and Color32(255, 230, 120, 255) or Color32(120, 90, 40, 255)) end
local stripeMesh = Quad('stripe', 5)

local function Leg(from, to)
    local mat = Material.Create('route', 'Map/Route')
    mat.mainTexture = stripe
    local o = MeshObject('leg', stripeMesh, mat)
    local line = o:AddComponent('MapLine')
    o:SetActive(true)
    line:SetLine(from, to)
    return line
end

local colours = {{230, 60, 50}, {60, 140, 240}, {240, 240, 240}}
local routes = {
    {Vector3(4, 0, 4), Vector3(16, 0, 6), Vector3(20, 0, 18), Vector3(34, 0, 20)},
    {Vector3(36, 0, 4), Vector3(30, 0, 14), Vector3(36, 0, 28), Vector3(24, 0, 36)},
    {Vector3(4, 0, 36), Vector3(10, 0, 24), Vector3(4, 0, 14), Vector3(14, 0, 30), Vector3(22, 0, 26)},
}
local badgeSprite = Sprite1(Texture('badge', 250, 210, 60), 0.5)
local tetherSprite = Sprite1(Texture('tether', 255, 255, 255), 1)

local units, badges = {}, {}
for i, route in ipairs(routes) do
    for k = 1, #route - 1 do Leg(route[k], route[k + 1]) end
    local c = colours[i]
    local unit = SceneObject.Create('march ' .. i)
    unit.transform.position = route[1]
    -- The unit's body: a square lying on the ground.
    local body = SceneObject.Create('body')
    body.transform:SetParent(unit.transform, false)
    body.transform.localEulerAngles = Vector3(90, 0, 0)
    local bodySprite = body:AddComponent('SpriteRenderer')
    bodySprite.sprite = Sprite1(Texture('unit' .. i, c[1], c[2], c[3]))
    bodySprite.drawMode = SpriteDrawMode.Sliced
    bodySprite.size = Vector2(1.6, 1.6)
    bodySprite.sortingOrder = 3
    -- The badge lives in a plane lying on the ground, so its swing is seen from above.
    local plane = SceneObject.Create('badge plane')
    plane.transform:SetParent(unit.transform, false)
    plane.transform.localEulerAngles = Vector3(90, 0, 0)
    plane:SetActive(false)
    local icon = SceneObject.Create('icon')
    icon.transform:SetParent(plane.transform, false)
    local iconSprite = icon:AddComponent('SpriteRenderer')
    iconSprite.sprite = badgeSprite
    iconSprite.drawMode = SpriteDrawMode.Sliced
    iconSprite.size = Vector2(1.4, 1.4)
    iconSprite.sortingOrder = 5
    local tether = SceneObject.Create('tether')
    tether.transform:SetParent(plane.transform, false)
    local tetherRenderer = tether:AddComponent('SpriteRenderer')
    tetherRenderer.sprite = tetherSprite
    tetherRenderer.drawMode = SpriteDrawMode.Sliced
    tetherRenderer.size = Vector2(0.25, 1)
    tetherRenderer.sortingOrder = 4
    local badge = plane:AddComponent('UpdateTeamUI')
    badge.iconAndNameNode = icon
    badge.iconRadius = 2.5
    plane:SetActive(true)
    badge:SetIconLine(tether)
    badge:ShowIcon(90, Vector3(1, 1, 1), 0.6, 0.3)

    local mover = unit:AddComponent('UpdateTeamPos')
    mover:Init(i)
    mover:DoMyPath(route, 4, 0, '', '', false)
    units[i], badges[i] = mover, badge
end

-- Swing each badge a quarter round every 1.5 s (alternating sides), and take the pictures.
local swing = {0, 0, 0}
local shots = 0
for step = 1, 20 do
    FrameRunner.RunFrames(15)
    if step % 3 == 0 then
        for i, badge in ipairs(badges) do
            local to = (swing[i] + 120) % 360
            badge:ChangeIconDegree(swing[i], to)
            swing[i] = to
        end
    end
    shots = shots + 1
    Snapshot.CaptureToFile(string.format('%s/march_%02d.png', out, shots))
end
print(string.format('marches: %d pictures in %s', shots, out))
