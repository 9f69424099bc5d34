# Script classes run by name.
import PyGameData


def OnPlayerLogin(index, value):
    PyGameData.Events.append(("OnPlayerLogin", index, value))


def OnPlayerLoginAgain(index, value):
    PyGameData.Events.append(("OnPlayerLoginAgain", index, value))


def StartUp():
    PyGameData.StartUpCalls += 1
