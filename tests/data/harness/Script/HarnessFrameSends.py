# Many records to one player within one frame: a client's online return (1/4) whose type is n makes
# the script send its player n * 100 numbered records 253/253 in a row, then the marker 254/253, all
# in the same script call and so in the same frame.
import struct

import IPY_ClientToServer
import IPY_GameWorld1


def OnManyRecords(index, tick):
    count = IPY_ClientToServer.IPY_COnlineReturn().GetType() * 100
    player = IPY_GameWorld1.IPY_GameWorld().GetPlayerManager().GetPlayerByIndex(index)
    for number in range(count):
        record = b"\xfd\xfd" + struct.pack("<I", number) + bytes(number % 40)
        player.SendFakePack(record, len(record))
    marker = b"\xfe\xfd" + struct.pack("<I", count)
    player.SendFakePack(marker, len(marker))
    print("frame sends", count, flush=True)
