-- Music: the title music through the shell's audio pool. The track does not loop by itself: when it
-- ends, the shell calls LuaBGMCallback, which starts it again.
Music = {}

function Music.PlayTitle()
    local pool = AudioPoolManager.Instance
    if pool then pool:PlayBGM("bgm_peace_day", false) end
end

function LuaBGMCallback()
    print("[demo] music ended, playing it again")
    Music.PlayTitle()
end
