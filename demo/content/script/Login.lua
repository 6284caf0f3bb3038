-- Login: behaviour of the login scene's root: connects to the game server when the scene starts.
function start()
    print("[demo] login scene")
    Net.Connect()
end
