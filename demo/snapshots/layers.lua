-- A window over a busy backdrop, with the backdrop blurred behind it: the window layer comes from the
-- HUD (template "TopLayer" of bundle "pf"), the blur layer from its template, and the dialog opens in
-- the blur callback, one draw order above the blurred capture.
--   slg-player --fps 0 --lua demo/snapshots/layers.lua out/layers.png
local out = arg[1] or 'layers.png'

Screen.SetResolution(640, 360)
BlurLayer.InitRTPool()

local cam = SceneObject.Create('Main Camera')
cam.tag = 'MainCamera'
local camera = cam:AddComponent('Camera')
camera.backgroundColor = Color(0.1, 0.12, 0.2, 1)

local top = HUD.GetTopLayer()
assert(top, 'no TopLayer template in bundle "pf"')

-- The backdrop: a window of hard-edged stripes and squares.
local function Rect(name, parent, x, y, w, h, color)
    local o = SceneObject.Create(name)
    local rt = o:AddComponent('RectTransform')
    rt:SetParent(parent, false)
    rt.anchorMin = Vector2(0, 0)
    rt.anchorMax = Vector2(0, 0)
    rt.pivot = Vector2(0, 0)
    rt.anchoredPosition = Vector2(x, y)
    rt.sizeDelta = Vector2(w, h)
    o:AddComponent('Image').color = color
    return o
end
local backdrop = SceneObject.Create('Backdrop')
backdrop:AddComponent('RectTransform')
top:AddNewCanvasChild(backdrop)
local full = backdrop:GetComponent('RectTransform')
full.anchorMin = Vector2(0, 0)
full.anchorMax = Vector2(1, 1)
full.sizeDelta = Vector2(0, 0)
for i = 0, 15 do
    Rect('stripe' .. i, backdrop.transform, i * 80, 0, 40, 720,
        i % 2 == 0 and Color(0.95, 0.75, 0.2, 1) or Color(0.2, 0.55, 0.9, 1))
end
Rect('square', backdrop.transform, 520, 240, 240, 240, Color(0.9, 0.15, 0.2, 1))
FrameRunner.RunFrames(2)

local blurObject = HUD.ShowLayer(AB.GetAssetSceneObject('pf', 'BlurLayer'))
top:AddNewCanvasChild(blurObject)
local blur = blurObject:GetComponent('BlurLayer')

local shown = false
LuaInitGlobal.luaBlurCallBack = function()
    -- The capture is in the layer's texture: show it, then the dialog above it.
    blur.rawImg.color = Color(1, 1, 1, 1)
    local dialog = HUD.ShowLayer(AB.GetAssetSceneObject('pf', 'TipUpdate'))
    top:AddNewCanvasChild(dialog)
    shown = true
end
blur:OnSceneUIShot()
assert(FrameRunner.RunUntil(function() return shown end, 10), 'the blur callback never came')
FrameRunner.RunFrames(2)
-- Backdrop, blur layer, dialog: the blur sits one below the third child.
blur:UpdateMask(top.transform.childCount)
Snapshot.CaptureToFile(out)
print('[layers] blur layer order ' .. blurObject:GetComponent('Canvas').sortingOrder ..
      ', dialog parent ' .. SceneObject.Find('TipUpdate(Clone)').transform.parent.name)
