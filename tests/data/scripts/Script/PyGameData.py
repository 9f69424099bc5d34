# State that outlives reloads: the server never reloads this module.
InitPythonCalls = 0
StartUpCalls = 0
Events = []


def Get(name):
    return globals().get(name)
