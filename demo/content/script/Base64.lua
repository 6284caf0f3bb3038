-- Base64: decoding of the standard alphabet with "=" padding; the server sends binary payloads
-- (LZ4 blocks) inside the texts of CommonMsg this way.
Base64 = {}

local values = {}
local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
for i = 1, #alphabet do values[alphabet:byte(i)] = i - 1 end

-- The bytes of a Base64 text; an error for a character outside the alphabet or a broken length.
function Base64.Decode(text)
    text = text:gsub("=+$", "")
    if #text % 4 == 1 then error("Base64: broken length " .. #text) end
    local out, n = {}, 0
    for i = 1, #text, 4 do
        local group, count = 0, 0
        for k = i, math.min(i + 3, #text) do
            local v = values[text:byte(k)]
            if not v then error("Base64: not in the alphabet at " .. k) end
            group = (group << 6) | v
            count = count + 1
        end
        group = group << (6 * (4 - count))
        local bytes = count - 1
        for b = 1, bytes do
            n = n + 1
            out[n] = string.char((group >> (8 * (3 - b))) & 0xFF)
        end
    end
    return table.concat(out)
end
