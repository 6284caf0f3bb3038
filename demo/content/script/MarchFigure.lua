-- MarchFigure: how a marching army looks from above, shared by the world map's marches and the march
-- pictures: a square body lying on the ground, a badge on a tether in a plane lying on the ground (so
-- its swing is seen from above), and route legs as scrolling stripes (MapLine). Solid colours are
-- one-texel textures.
local MarchFigure = {}

function MarchFigure.Texture(name, r, g, b, a)
    local t = Texture2D.Create(name, 1, 1)
    t:SetPixel32(0, 0, Color32(r, g, b, a or 255))
    return t
end

function MarchFigure.Sprite(texture, pivotY)
    return Sprite.Create(texture, Rect(0, 0, 1, 1), Vector2(0.5, pivotY or 0.5), 1)
end

-- A flat quad in the x-z plane, from -halfX to halfX across and -halfZ to halfZ along.
function MarchFigure.Quad(name, halfX, halfZ)
    local m = Mesh.Create(name)
    m:SetVertices({Vector3(-halfX, 0, -halfZ), Vector3(halfX, 0, -halfZ), Vector3(halfX, 0, halfZ),
                   Vector3(-halfX, 0, halfZ)})
    m:SetUVs({Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)})
    m:SetTriangles({0, 2, 1, 0, 3, 2})
    return m
end

-- The route stripe: two rows of `dash` over two rows of `band`.
function MarchFigure.Stripe(dash, band)
    local stripe = Texture2D.Create("stripe", 1, 4)
    for y = 0, 3 do stripe:SetPixel32(0, y, y < 2 and dash or band) end
    return stripe
end

-- One leg of a route from `from` to `to`: the stripe mesh drawn with `material`, scrolled by MapLine;
-- drawn at `sortingOrder` when one is given.
function MarchFigure.RouteLeg(name, mesh, material, from, to, sortingOrder)
    local o = SceneObject.Create(name)
    o:SetActive(false)
    o:AddComponent("MeshFilter").sharedMesh = mesh
    local renderer = o:AddComponent("MeshRenderer")
    renderer.sharedMaterial = material
    if sortingOrder then renderer.sortingOrder = sortingOrder end
    local line = o:AddComponent("MapLine")
    o:SetActive(true)
    line:SetLine(from, to)
    return line
end

-- A child of `parent` showing `sprite` sliced to `size`, drawn at `order`.
local function spriteChild(parent, name, sprite, size, order)
    local o = SceneObject.Create(name)
    o.transform:SetParent(parent.transform, false)
    local renderer = o:AddComponent("SpriteRenderer")
    renderer.sprite = sprite
    renderer.drawMode = SpriteDrawMode.Sliced
    renderer.size = size
    renderer.sortingOrder = order
    return o
end

-- The army `name` at `position`: its body and its badge, shown pointing at 90 degrees. `look` holds
-- the sprites (body, badge, tether) and the sizes in map units (bodySize, iconSize, tetherWidth, and
-- iconRadius, the badge's distance from the body). Gives the unit object and the badge (UpdateTeamUI).
function MarchFigure.Army(name, position, look)
    local unit = SceneObject.Create(name)
    unit.transform.position = position
    local body = spriteChild(unit, "body", look.body, Vector2(look.bodySize, look.bodySize), 3)
    body.transform.localEulerAngles = Vector3(90, 0, 0)

    local plane = SceneObject.Create("badge plane")
    plane.transform:SetParent(unit.transform, false)
    plane.transform.localEulerAngles = Vector3(90, 0, 0)
    plane:SetActive(false)
    local icon = spriteChild(plane, "icon", look.badge, Vector2(look.iconSize, look.iconSize), 5)
    local tether = spriteChild(plane, "tether", look.tether, Vector2(look.tetherWidth, 1), 4)
    local badge = plane:AddComponent("UpdateTeamUI")
    badge.iconAndNameNode = icon
    badge.iconRadius = look.iconRadius
    plane:SetActive(true)
    badge:SetIconLine(tether)
    badge:ShowIcon(90, Vector3(1, 1, 1), 0.6, 0.3)
    return unit, badge
end

return MarchFigure
