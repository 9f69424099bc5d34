# Cases for the world record views and the notice parameter list, run inside the embedded
# interpreter by WorldRecordViewsTest. Each function raises AssertionError naming the wrong rows.
import IPY_GameWorld1 as World
import WorldRecordsProbe as Probe
from case_rows import check_rows, outcome


def same(a, b):
    return a is not None and b is not None and a.this == b.this


def notify_list():
    def built(*ops):
        params = World.IPY_NotifyCodeList()
        for name, arg in ops:
            getattr(params, name)(*arg)
        return params

    def wire(*ops):
        return lambda: Probe.WorldProbe_NotifyParams(built(*ops))

    text300 = "t" * 300
    check_rows([
        ("new list", wire(), "ok", b""),
        ("int then text", wire(("AddInt", (7,)), ("AddStr", ("ab",))),
         "ok", b"\x07\x00\x00\x00\x00" + b"\x00\x00\x00\x00\x02ab"),
        ("negative int", wire(("AddInt", (-1,))), "ok", b"\xff\xff\xff\xff\x00"),
        ("clear then one int", wire(("AddInt", (1,)), ("AddStr", ("x",)), ("Clear", ()), ("AddInt", (3,))),
         "ok", b"\x03\x00\x00\x00\x00"),
        ("None text is empty", wire(("AddStr", (None,))), "ok", b"\x00\x00\x00\x00\x00"),
        ("Chinese text counts its bytes", wire(("AddStr", ("中文",))), "ok",
         b"\x00\x00\x00\x00\x04\xd6\xd0\xce\xc4"),
        ("text past 255 bytes is cut", wire(("AddStr", (text300,))), "ok",
         b"\x00\x00\x00\x00\xff" + b"t" * 255),
        ("int beyond 32 bits", lambda: built(("AddInt", (2 ** 31,))),
         "OverflowError", "in method 'IPY_NotifyCodeList_AddInt', argument 2 of type 'int'"),
        ("no vector", lambda: built().AssignData(None), "ValueError",
         "invalid null reference in method 'IPY_NotifyCodeList_AssignData', argument 2 of type "
         "'std::vector< tagNotifyStr,std::allocator< tagNotifyStr > > &'"),
        ("other vector", lambda: built().AssignData(World.IntVector()), "NotImplementedError", None),
    ])

    params = built(("AddInt", (-5,)), ("AddStr", ("ab",)))
    notices = World.NotifyStrVector()
    notices.append(World.tagNotifyStr())
    notices.append(World.tagNotifyStr())
    notices.append(World.tagNotifyStr())
    params.AssignData(notices)
    got = [(e.Value, e.TextLen, e.Text) for e in notices]
    assert got == [(-5, 0, ""), (0, 2, "ab")], got
    # The list keeps its entries.
    assert Probe.WorldProbe_NotifyParams(params) == b"\xfb\xff\xff\xff\x00\x00\x00\x00\x00\x02ab"

    talk = World.MsgParStrVector()
    params.AddStr("c")
    params.AssignData(talk)
    got = [(e.Value, e.TextLen, e.Text) for e in talk]
    assert got == [(-5, 0, ""), (0, 2, "ab"), (0, 1, "c")], got
    params.Clear()
    params.AssignData(talk)
    params.AssignData(notices)
    assert len(talk) == 0 and len(notices) == 0, (len(talk), len(notices))


def map_server_info():
    manager = Probe.WorldProbe_MapServerInfoManager()
    assert same(manager, Probe.WorldProbe_MapServerInfoManager())
    info = manager.GetDBMapServerInfo(5, "abc")
    long_text = "abcdefghijklmnopqrstuvwxy"
    check_rows([
        ("same id and text, same record", lambda: same(info, manager.GetDBMapServerInfo(5, "abc")), "ok", True),
        ("other text, other record", lambda: same(info, manager.GetDBMapServerInfo(5, "abd")), "ok", False),
        ("other id, other record", lambda: same(info, manager.GetDBMapServerInfo(6, "abc")), "ok", False),
        ("made with its id", info.GetLogID, "ok", 5),
        ("made with its text", info.GetMsg, "ok", "abc"),
        ("rest zero: index", info.GetLogIndex, "ok", 0),
        ("rest zero: value", info.GetValue, "ok", 0),
        ("rest zero: time", info.GetTime, "ok", 0),
        ("25 characters keep 20", lambda: manager.GetDBMapServerInfo(1, long_text).GetMsg(), "ok", long_text[:20]),
        ("the key has all 25", lambda: same(manager.GetDBMapServerInfo(1, long_text),
                                             manager.GetDBMapServerInfo(1, long_text)), "ok", True),
        ("20 of them are another key", lambda: same(manager.GetDBMapServerInfo(1, long_text),
                                                     manager.GetDBMapServerInfo(1, long_text[:20])), "ok", False),
    ])

    rows = [
        ("SetLogIndex", 9, info.GetLogIndex, 9),
        ("SetValue", -1, info.GetValue, -1),
        ("SetTime", -7, info.GetTime, -7),
        ("SetTime", 1234, info.GetTime, 1234),
        ("SetMsg", long_text, info.GetMsg, long_text[:20]),
        ("SetMsg", "x", info.GetMsg, "x"),
        ("SetMsg", None, info.GetMsg, ""),
        ("SetLogID", 8, info.GetLogID, 8),
    ]
    check_rows([("%s(%r)" % (setter, value),
                 lambda setter=setter, value=value, getter=getter: (getattr(info, setter)(value), getter())[1],
                 "ok", expected) for setter, value, getter, expected in rows])
    # A changed id or text leaves the record under the key it was made with.
    assert same(info, manager.GetDBMapServerInfo(5, "abc"))
    assert info.GetLogID() == 8


_kept = []


def keep_map_server_info():
    # A record view the script keeps past its world manager.
    _kept.append(Probe.WorldProbe_MapServerInfoManager().GetDBMapServerInfo(7, "kept"))


def kept_map_server_info():
    info = _kept.pop()
    return outcome(info.GetValue)


def map_server_info_saves():
    """Leaves two records for the test to read back from the DataServer side."""
    manager = Probe.WorldProbe_MapServerInfoManager()
    second = manager.GetDBMapServerInfo(2, "b" * 20)
    second.SetValue(300)
    second.SetTime(-2)
    first = manager.GetDBMapServerInfo(1, "a")
    first.SetLogIndex(4)
    first.DataServer_SaveInfo()
    manager.DataServer_SaveAllInfo()


ASK_FIELDS = [("Type", 7), ("PlayerID", 10), ("MapID", 11), ("PosX", 12), ("PosY", 13),
              ("ChangeMapType", 14), ("CopyMapID", 15), ("Country", 16), ("TeamID", 17),
              ("TeamLV", 18), ("FamilyID", 19), ("MsgLen", 5), ("Msg", "hello")]


def change_map_asks():
    """Returns how many failed checks it caused."""
    Probe.WorldProbe_ClearAsks()
    Probe.WorldProbe_AddAsk(10, "hello")
    Probe.WorldProbe_AddAsk(20, "second")
    ask = Probe.WorldProbe_GetAsk(0)
    check_rows([("Get" + name, getattr(ask, "Get" + name), "ok", value) for name, value in ASK_FIELDS])
    check_rows([
        ("same view again", lambda: same(ask, Probe.WorldProbe_GetAsk(0)), "ok", True),
        ("second ask", lambda: Probe.WorldProbe_GetAsk(1).GetPlayerID(), "ok", 20),
        ("past the list", lambda: Probe.WorldProbe_GetAsk(2), "ok", None),
        ("negative index", lambda: Probe.WorldProbe_GetAsk(-1), "ok", None),
        ("no TeamLV setter", lambda: hasattr(ask, "SetTeamLV"), "ok", False),
    ])

    rows = [
        ("Type", 300, 44), ("PlayerID", -5, -5), ("MapID", 7, 7), ("PosX", 8, 8), ("PosY", 9, 9),
        ("ChangeMapType", 300, 44), ("CopyMapID", 257, 1), ("Country", 3, 3), ("TeamID", 70, 70),
        ("FamilyID", 90, 90), ("MsgLen", 70000, 70000 - 65536),
    ]
    check_rows([("Set%s(%r)" % (name, value),
                 lambda name=name, value=value: (getattr(ask, "Set" + name)(value), getattr(ask, "Get" + name)())[1],
                 "ok", expected) for name, value, expected in rows])
    ask.SetMsg("abcdefg")
    assert (ask.GetMsg(), ask.GetMsgLen()) == ("abcdefg", 7), (ask.GetMsg(), ask.GetMsgLen())
    ask.SetMsgLen(2)
    assert (ask.GetMsg(), ask.GetMsgLen()) == ("abcdefg", 2), (ask.GetMsg(), ask.GetMsgLen())

    bound = World.IPY_BMChangeMapAsk()
    bound.SetInstance(Probe.WorldProbe_AskHandle(1))
    assert bound.GetPlayerID() == 20

    Probe.WorldProbe_ClearAsks()
    check_rows([
        ("kept view after the clear", ask.GetPlayerID, "RuntimeError", (0,)),
        ("kept setter after the clear", lambda: ask.SetMsg("x"), "RuntimeError", (0,)),
        ("script-bound view after the clear", bound.GetMsg, "RuntimeError", (0,)),
        ("no ask left", lambda: Probe.WorldProbe_GetAsk(0), "ok", None),
    ])
    # A new ask gets a fresh view; the kept ones stay stale.
    Probe.WorldProbe_AddAsk(30, "")
    assert Probe.WorldProbe_GetAsk(0).GetPlayerID() == 30
    assert outcome(ask.GetType) == ("RuntimeError", (0,))
    Probe.WorldProbe_ClearAsks()
    return 4


def mission_pubs():
    """Returns how many failed checks it caused."""
    manager = Probe.WorldProbe_MissionPubManager()
    manager.Clear()
    pub = manager.AddDBMissionPub(3)
    check_rows([
        ("made with its mission", pub.GetMissionID, "ok", 3),
        ("type zero", pub.GetMissinoPubType, "ok", 0),
        ("pub id zero", pub.GetPubID, "ok", 0),
        ("same mission again", lambda: manager.AddDBMissionPub(3).GetMissionID(), "ok", 3),
        ("both kept", manager.GetCount, "ok", 2),
        ("index 2 past the list", lambda: manager.GetAt(2), "ok", None),
        ("negative index", lambda: manager.GetAt(-1), "ok", None),
        ("first is the added one", lambda: same(manager.GetAt(0), pub), "ok", True),
    ])
    rows = [("MissionID", -4, -4), ("MissinoPubType", 300, 44), ("PubID", 2 ** 31 - 1, 2 ** 31 - 1)]
    check_rows([("Set%s(%r)" % (name, value),
                 lambda name=name, value=value: (getattr(pub, "Set" + name)(value), getattr(pub, "Get" + name)())[1],
                 "ok", expected) for name, value, expected in rows])

    own = World.IPY_DBMissionPub()
    unbound = outcome(own.GetMissionID)
    own.SetInstance(Probe.WorldProbe_PubHandle(1))
    bound = outcome(own.GetMissionID)
    manager.Clear()
    check_rows([
        ("script-made view before SetInstance", lambda: unbound, "ok", ("RuntimeError", (0,))),
        ("script-made view once bound", lambda: bound, "ok", ("ok", 3)),
        ("count after the clear", manager.GetCount, "ok", 0),
        ("kept view after the clear", pub.GetPubID, "RuntimeError", (0,)),
        ("script-bound view after the clear", own.GetMissionID, "RuntimeError", (0,)),
        ("handle of a cleared record binds nothing", lambda: Probe.WorldProbe_PubHandle(0), "ok", None),
    ])
    return 3


def guard_rows():
    """Each row is (label, call); the test checks the log line and the call name of each."""
    views = {name: getattr(World, name)() for name in
             ("IPY_DBMapServerInfoManager", "IPY_DBMapServerInfo", "IPY_BMChangeMapAsk", "IPY_DBMissionPub",
              "IPY_DBMissionPubManager")}
    detached = World.IPY_DBMapServerInfoManager()
    detached.SetInstance(None)
    return [
        ("IPY_DBMapServerInfoManager::GetDBMapServerInfo",
         lambda: views["IPY_DBMapServerInfoManager"].GetDBMapServerInfo(1, "a")),
        ("IPY_DBMapServerInfoManager::DataServer_SaveAllInfo", detached.DataServer_SaveAllInfo),
        ("IPY_DBMapServerInfo::GetTime", views["IPY_DBMapServerInfo"].GetTime),
        ("IPY_DBMapServerInfo::DataServer_SaveInfo", views["IPY_DBMapServerInfo"].DataServer_SaveInfo),
        ("IPY_BMChangeMapAsk::SetMsg", lambda: views["IPY_BMChangeMapAsk"].SetMsg("a")),
        ("IPY_BMChangeMapAsk::GetTeamLV", views["IPY_BMChangeMapAsk"].GetTeamLV),
        ("IPY_DBMissionPub::SetPubID", lambda: views["IPY_DBMissionPub"].SetPubID(1)),
        ("IPY_DBMissionPubManager::AddDBMissionPub", lambda: views["IPY_DBMissionPubManager"].AddDBMissionPub(1)),
        ("IPY_DBMissionPubManager::GetAt", lambda: views["IPY_DBMissionPubManager"].GetAt(0)),
    ]
