# The world timer of the sample map.
Minutes = 0


def OnWorldMinute(*args):
    global Minutes
    Minutes += 1
