# A player's step taken while the GameServer link is down, from a client's machine note (1/32,
# HarnessOrders.py): the note holds the frame step until the test has dropped the link and written
# "harness_linkdown_go.txt" beside this file, so whatever the test sent before the drop waits behind
# it. Then the player is given new gold (play since its last save) and takes the step: "remap" (the
# change of map the balance side has answered), "disconnect" (a script's logout with save) or "none"
# (the step is a GameServer packet already waiting). Prints "linkdown held <id>" while it waits and
# "linkdown <step> <id> stays|gone" after the step.
import os
import time

_here = os.path.dirname(os.path.abspath(__file__))
_GO = os.path.join(_here, "harness_linkdown_go.txt")


def after_drop(player, step, gold):
    pid = player.GetPlayerID()
    print("linkdown held", pid, flush=True)
    # Bounded, so a test that failed before its go does not hold the server's close for ever.
    for _ in range(1200):
        if os.path.exists(_GO):
            break
        time.sleep(0.05)
    player.SetGold(gold)
    if step == "remap":
        player.DoResetWorldPosAndClear()
    elif step == "disconnect":
        player.DoDisconnect(0)
    try:
        player.GetInitOK()
        state = "stays"
    except RuntimeError:
        state = "gone"
    print("linkdown", step, pid, state, flush=True)
    return state
