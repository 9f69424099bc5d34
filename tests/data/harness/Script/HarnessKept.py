# What a script keeps past the object that handed it out, driven from Harness.PlayerLogin: a talk
# message's parameter list kept past the message's explicit delete ("talkpar").
import IPY_GameObj
import IPY_GameWorld1
import _IPY_GameObj


def _entries(params):
    found = IPY_GameWorld1.NotifyStrVector()
    params.AssignData(found)
    return [(entry.Value, entry.Text) for entry in found]


def talk_par(player):
    # The list outlives its message: it still holds what was added, takes more, and a message made
    # after the delete has a list of its own.
    msg = IPY_GameObj.IPY_TalkMsg()
    params = msg.GetMsgPar()
    params.AddInt(5)
    params.AddStr("five")
    _IPY_GameObj.delete_IPY_TalkMsg(msg)
    other = IPY_GameObj.IPY_TalkMsg()
    other.GetMsgPar().AddInt(9)
    other.GetMsgPar().AddInt(9)
    other.GetMsgPar().AddInt(9)
    params.AddInt(6)
    print("talkpar kept", _entries(params), "other", _entries(other.GetMsgPar()), flush=True)
    player.NotifyCode("kept_list", params)
    del params
    print("talkpar done", _entries(other.GetMsgPar()), flush=True)

