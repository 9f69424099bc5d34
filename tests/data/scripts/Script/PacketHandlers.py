# Packet functions get (player index, frame tick); the rest serve the host's tests.
import LogUI
import PyGameData


def OnLogin(index, tick):
    PyGameData.Events.append(("OnLogin", index, tick))


def OnLogout(index, tick):
    PyGameData.Events.append(("OnLogout", index, tick))


def OnTalk(index, tick):
    PyGameData.Events.append(("OnTalk", index, tick))


def OnOdd(index, tick):
    PyGameData.Events.append(("OnOdd", index, tick))


def OnServerPacket(index, tick):
    PyGameData.Events.append(("OnServerPacket", index, tick))


def Add(a, b):
    return a + b


def Echo(text):
    return text


def IsGreeting(text):
    return text == "你好"


def Greeting():
    return "你好"


def Fail():
    return Divide(1, 0)


def Divide(a, b):
    return a / b


def Alert(text):
    return LogUI.Msg(text)


def ItemData():
    return {"Name": ["宝剑", "Sword"], "Count": ["3"]}


NotCallable = 5
