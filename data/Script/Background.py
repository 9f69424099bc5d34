# The sample world's background classes: controllers' ticks, the start function and the reloads.
import MapReady

Calls = {}


def _count(name):
    Calls[name] = Calls.get(name, 0) + 1


def InitPython():
    Calls.clear()
    MapReady.DeclareReady()


def PlayerControler(tick):
    _count("PlayerControler")


def NormalNPCControler(tick):
    _count("NormalNPCControler")


def NPCRefreshControler(tick):
    _count("NPCRefreshControler")


def BossSummonNPCControler(tick):
    _count("BossSummonNPCControler")


def MapItemControler(tick):
    _count("MapItemControler")


def Reload(now):
    _count("Reload")
