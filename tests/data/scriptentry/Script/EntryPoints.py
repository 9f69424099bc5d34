# Records every call; ParseItemUserData answers by the first character of the text it is given.
import builtins

calls = builtins.__dict__.setdefault("entry_calls", [])


def Take():
    taken = list(calls)
    del calls[:]
    return repr(taken)


def OnPlayerEvent(index, tick):
    calls.append(("event", index, tick))


def OnFlyObjAttack(flyObjID, tick):
    calls.append(("attack", flyObjID, tick))


def ParseItemUserData(text):
    calls.append(("parse", text))
    if text.startswith("list"):
        return ["3", "10"]
    if text.startswith("raise"):
        raise ValueError("bad user data")
    # "{3:[10,20]}{4:[7]}" -> {'3': ['10', '20'], '4': ['7']}; other texts come back as one value.
    if not text.startswith("{"):
        return {"1": [text]}
    result = {}
    for part in text[1:-1].split("}{"):
        key, values = part.split(":")
        result[key] = values[1:-1].split(",")
    return result
