# World events of the sample map: start-up of a copy and its one-second step.
import MapReady

Ticks = []


def InitGameWorld(tick):
    Ticks.clear()


def GameWorldProcess(tick):
    Ticks.append(tick)
    del Ticks[:-60]


def InitNPC(tick):
    pass


def InitPlayer(tick):
    pass


def InitItem(tick):
    pass


def ReloadQuests(now):
    # A start-up that did not run the start function again (the data came from another server).
    MapReady.DeclareReady()
