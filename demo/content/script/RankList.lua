-- RankList: the list screen: the server's ranking (CMD_RankInfo) in a recycling table view over the
-- world map, the player's own row marked.
RankList = {}

local ownRow = Color(1.0, 0.85, 0.35, 1)
local otherRow = Color(0.86, 0.88, 0.92, 1)

local function setText(root, path, text, font)
    local t = root.transform:Find(path)
    local label = t.gameObject:GetComponent("Text")
    label.font = font
    label.color = Color(0.05, 0.05, 0.08, 1)
    label.text = text
    return label
end

-- Shows the ranking; gives the screen's root and the number of rows.
function RankList.Show(info, playerName)
    local font = AB.GetFont("DejaVuSans")
    local screen = AB.GetAssetSceneObject("pf_list", "RankList"):Instantiate()
    local title = setText(screen, "Panel/Title", "Kingdom ranking  (you: #" .. tostring(info.MyRank) .. ")", font)
    title.color = Color(1, 1, 1, 1)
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
    RankList.screen = screen
    return screen, #rows
end
