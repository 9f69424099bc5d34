# Client packet handlers and background classes of the client packet road tests. Every call is noted
# in one list shared with GameDebug.py and the administrator commands.
import builtins

import IPY_ClientToServer

calls = builtins.__dict__.setdefault("client_calls", [])


def Take():
    taken = list(calls)
    del calls[:]
    return repr(taken)


def OnPlayerMove(index, tick):
    view = IPY_ClientToServer.IPY_CPlayerMove()
    calls.append(("move", index, tick, view.GetStartX(), view.GetStartY(), view.GetDestX(), view.GetDestY(),
                  view.GetWorldTick()))


def OnPlayerLogin(index, tick):
    view = IPY_ClientToServer.IPY_CPlayerLogin()
    calls.append(("login", index, view.GetAccID(), view.GetPassword(), view.GetServerID(), view.GetExtra()))


def OnJump(index, tick):
    calls.append(("jump", index, IPY_ClientToServer.IPY_CJump().GetSkillID()))


def OnBeginVs(index, tick):
    calls.append(("beginvs", index))


def OnFails(index, tick):
    raise ValueError("failing on purpose")



def InitQueue(tick):
    calls.append(("init", tick))


def PlayerMessage(index, tick):
    calls.append(("event", index, tick))


def PlayerState(tick):
    calls.append(("playerstate", tick))


def NPCState(tick):
    calls.append(("npc", tick))


def NPCRefreshState(tick):
    calls.append(("npcrefresh", tick))


def BossState(tick):
    calls.append(("boss", tick))


def MapItemState(tick):
    calls.append(("mapitem", tick))


def GameSys(tick):
    calls.append(("gamesys", tick))


def OnServerInitOK(index, value):
    calls.append(("serverinit", index, value))
