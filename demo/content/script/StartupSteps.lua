-- StartupSteps: the scripts' start-up, one step per frame through "InitLua()".
local steps = {
    function() print("[demo] InitLua: texts ready (" .. LEnum("Tip", "Welcome") .. ")") end,
    function() print("[demo] InitLua: codecs ready") end,
    function() print("[demo] InitLua: managers ready") end,
    function()
        RedPointMgr.InitRedPointMgr(RankList.redPoints)
        print("[demo] InitLua: red points ready")
    end,
}
local done = 0

function InitLua()
    done = done + 1
    local step = steps[done]
    if step then
        step()
        return
    end
    PersistentLayer.Instance:EndInitLua()
    print("[demo] EndInitLua after " .. #steps .. " steps, scripts " .. DemoVersion)
    Net.initDone = true
    WorldDemo.TryEnter()
end
