# The console's debug commands.
import PyGameData


def DumpAll():
    PyGameData.Events.append(("DumpAll",))


def DumpPlayerInfo():
    PyGameData.Events.append(("DumpPlayerInfo",))


def DumpNPCInfo():
    PyGameData.Events.append(("DumpNPCInfo",))


def DumpMapItemInfo():
    PyGameData.Events.append(("DumpMapItemInfo",))
