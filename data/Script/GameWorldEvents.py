# World events of the sample map: start-up of a copy and its one-second step.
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
    pass
