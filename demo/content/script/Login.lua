-- Login: behaviour of the login scene's root: connects to the game server when the scene starts.
function start()
    print("[demo] login scene")
    Music.PlayTitle()  -- cleaning the scene unloaded the title music's bundle: start it again
    Net.Connect()
end
