-- Three marches on multi-leg routes, seen from above: each unit walks its path (UpdateTeamPos), its
-- route legs are scrolling ground stripes (MapLine) and its badge swings round it on a tether
-- (UpdateTeamUI). A picture every 0.5 s of game time goes to the folder given as the first argument.
--   slg-player --fps 30 --lua demo/snapshots/marches.lua out/marches
local out = arg[1] or 'snapshots'
-- The armies look as in the game (demo/content/script, beside this folder).
local here = arg[0]:match('^(.*)/') or '.'
package.path = here .. '/../content/script/?.lua;' .. package.path
local MarchFigure = require 'MarchFigure'

Screen.SetResolution(480, 480)
-- The persistent layer steps the marches every frame, as in the game.
local _ = PersistentLayer.Instance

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
local ground = MeshObject('ground', MarchFigure.Quad('ground', 20, 20), groundMat)
ground.transform.position = Vector3(20, -0.1, 20)
ground:SetActive(true)

-- The stripe texture: bright dashes on a darker band, scrolled by MapLine.
local stripe = MarchFigure.Stripe(Color32(255, 230, 120, 255), Color32(120, 90, 40, 255))
local stripeMesh = MarchFigure.Quad('stripe', 5, 5)

local function Leg(from, to)
    local mat = Material.Create('route', 'Map/Route')
    mat.mainTexture = stripe
    return MarchFigure.RouteLeg('leg', stripeMesh, mat, from, to)
end

local colours = {{230, 60, 50}, {60, 140, 240}, {240, 240, 240}}
local routes = {
    {Vector3(4, 0, 4), Vector3(16, 0, 6), Vector3(20, 0, 18), Vector3(34, 0, 20)},
    {Vector3(36, 0, 4), Vector3(30, 0, 14), Vector3(36, 0, 28), Vector3(24, 0, 36)},
    {Vector3(4, 0, 36), Vector3(10, 0, 24), Vector3(4, 0, 14), Vector3(14, 0, 30), Vector3(22, 0, 26)},
}
local badgeSprite = MarchFigure.Sprite(MarchFigure.Texture('badge', 250, 210, 60), 0.5)
local tetherSprite = MarchFigure.Sprite(MarchFigure.Texture('tether', 255, 255, 255), 1)

local units, badges = {}, {}
for i, route in ipairs(routes) do
    for k = 1, #route - 1 do Leg(route[k], route[k + 1]) end
    local c = colours[i]
    local unit, badge = MarchFigure.Army('march ' .. i, route[1], {
        body = MarchFigure.Sprite(MarchFigure.Texture('unit' .. i, c[1], c[2], c[3])),
        badge = badgeSprite,
        tether = tetherSprite,
        bodySize = 1.6, iconSize = 1.4, tetherWidth = 0.25, iconRadius = 2.5,
    })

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
