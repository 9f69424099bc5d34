# The client notices' end-to-end cases. A client's user note (1/33) carries a case number and one
# Python expression that the test wants evaluated on the note's player (named p); the script prints
# "notices <case> <result>" and then sends the player the marker record 254/254 with the case number,
# so the test knows that everything the expression sent has already reached the GameServer.
import struct

import IPY_ClientToServer
import IPY_GameWorld1


def _player_at(index):
    return IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)


def OnNoticeCall(index, tick):
    note = IPY_ClientToServer.IPY_CClientUserNote()
    case = note.GetKey()
    player = _player_at(index)
    try:
        result = eval(note.GetData(), {"p": player})
    except Exception as error:  # the test reads the failure from the line
        result = "raised %s %s" % (type(error).__name__, error)
    print("notices", case, result, flush=True)
    marker = b"\xfe\xfe" + struct.pack("<I", case)
    player.SendFakePack(marker, len(marker))
