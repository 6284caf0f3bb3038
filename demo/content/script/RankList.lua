-- RankList: the list screen: the server's ranking (CMD_RankInfo) in a recycling table view, a window
-- of the HUD's top layer over the world map, the player's own row marked and a red point badge on
-- the title counting the players ahead.
RankList = {}

local ownRow = Color(1.0, 0.85, 0.35, 1)
local otherRow = Color(0.86, 0.88, 0.92, 1)
-- Red point ids: the ranking (1) and its "players ahead" badge (256, a child of 1: 256 >> 8).
RankList.redPoints = {0, 1, 256}
local aheadBadge = 256

local function setText(root, path, text, font)
    local t = root.transform:Find(path)
    local label = t.gameObject:GetComponent("Text")
    label.font = font
    label.color = Color(0.05, 0.05, 0.08, 1)
    label.text = text
    return label
end

-- The window under the top layer; without one (no "TopLayer" template) a canvas of its own.
local function openWindow()
    local template = AB.GetAssetSceneObject("pf_list", "RankList")
    local top = HUD.GetTopLayer()
    if top then
        local window = template:Instantiate(top.transform, false)
        top:AddNewCanvasChild(window)
        return window, true
    end
    local window = template:Instantiate()
    window:AddComponent("Canvas")
    return window, false
end

-- Shows the ranking; gives the screen's root, the number of rows and whether it is on the top layer.
function RankList.Show(info, playerName)
    local font = AB.GetFont("DejaVuSans")
    local screen, onTop = openWindow()
    local title = setText(screen, "Panel/Title", "Kingdom ranking  (you: #" .. tostring(info.MyRank) .. ")", font)
    title.color = Color(1, 1, 1, 1)
    local count = setText(screen, "Panel/RedPoint/Bg/Num", "", font)
    count.color = Color(1, 1, 1, 1)
    local template = screen.transform:Find("Cell").gameObject
    for _, path in ipairs({"Rank", "Name", "Alliance", "Power"}) do
        template.transform:Find(path).gameObject:GetComponent("Text").font = font
    end
    local rows = info.RankData or {}
    local view = screen.transform:Find("Panel/List").gameObject:GetComponent("TableViewX")
    view:InitTableView(#rows, function(cell, index)
        local row = rows[index + 1]
        setText(cell, "Rank", "#" .. row.Rank, font)
        setText(cell, "Name", row.Title, font)
        setText(cell, "Alliance", row.Content, font)
        setText(cell, "Power", tostring(row.Value), font)
        cell:GetComponent("Image").color = row.Rank == info.MyRank and ownRow or otherRow
    end, 4, 0, function() end)
    -- The badge shows once the persistent layer flushes the tree at the end of the frame.
    RedPointMgr.UpdateRedPointData(aheadBadge, math.max(0, (info.MyRank or 1) - 1))
    RankList.screen = screen
    return screen, #rows, onTop
end
