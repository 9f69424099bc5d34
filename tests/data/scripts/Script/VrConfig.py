# The start function run after every reload when no class "InitPython" is registered.
import PyGameData


def InitPython():
    PyGameData.InitPythonCalls += 1
