# GameServer notices of the sample map.
Notices = 0


def OnServerNotice(index, tick):
    global Notices
    Notices += 1
