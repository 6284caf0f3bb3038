-- World: behaviour of the world scene's root; WorldDemo does the work.
function start()
    print("[demo] world scene")
    WorldDemo.Start(self)
end

function onBtn(tag)
    WorldDemo.OnTimer(tag)
end
