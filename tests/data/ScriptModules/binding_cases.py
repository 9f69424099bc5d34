# Cases for the script-module conventions, run inside the embedded interpreter by
# ScriptModuleTests. Each function raises AssertionError naming the rows that went wrong.
import _IPY_GameWorld1 as World
import _IPY_PlayerDefine as PlayerDefine
import _ScriptProbe as Probe
import IPY_GameObj
import IPY_GameWorld1
import IPY_Team
import ScriptProbe
from case_rows import check_rows, outcome


OVERLOAD_TEXT = ("Wrong number or type of arguments for overloaded function 'new_IPY_GameWorld'.\n"
                 "  Possible C/C++ prototypes are:\n"
                 "    IPY_GameWorld::IPY_GameWorld()\n"
                 "    IPY_GameWorld::IPY_GameWorld(int)\n")


def set_error_str(value):
    PlayerDefine.cvar.gErrorStr = value


def use_after_delete():
    world = World.new_IPY_GameWorld()
    World.delete_IPY_GameWorld(world)
    return World.IPY_GameWorld_GetObj(world, 1, 3)


def conversion_table():
    world = World.new_IPY_GameWorld()
    check_rows([
        ("one argument short", lambda: World.IPY_GameWorld_GetObj(world, 1),
         "TypeError", "IPY_GameWorld_GetObj expected 3 arguments, got 2"),
        ("text for an int", lambda: World.IPY_GameWorld_GetObj(world, "x", 1),
         "TypeError", "in method 'IPY_GameWorld_GetObj', argument 2 of type 'int'"),
        ("int beyond 32 bits", lambda: World.IPY_GameWorld_GetObj(world, 2 ** 31, 3),
         "OverflowError", "in method 'IPY_GameWorld_GetObj', argument 2 of type 'int'"),
        ("other kind is None", lambda: World.IPY_GameWorld_GetObj(world, 5, 3), "ok", None),
        ("WORD 70000", lambda: Probe.Probe_Word(70000),
         "OverflowError", "in method 'Probe_Word', argument 1 of type 'WORD'"),
        ("negative WORD", lambda: Probe.Probe_Word(-1),
         "OverflowError", "in method 'Probe_Word', argument 1 of type 'WORD'"),
        ("WORD top comes back whole", lambda: Probe.Probe_Word(65535), "ok", 65535),
        ("negative DWORD", lambda: Probe.Probe_DWord(-1),
         "OverflowError", "in method 'Probe_DWord', argument 1 of type 'DWORD'"),
        ("DWORD top comes back whole", lambda: Probe.Probe_DWord(4294967295), "ok", 4294967295),
        ("BYTE 256", lambda: Probe.Probe_Byte(256),
         "OverflowError", "in method 'Probe_Byte', argument 1 of type 'BYTE'"),
        ("bool from 0", lambda: Probe.Probe_Bool(0), "ok", 0),
        ("bool from 1", lambda: Probe.Probe_Bool(1), "ok", 1),
        ("bool from a text", lambda: Probe.Probe_Bool("x"), "ok", 1),
        ("bool from an empty list", lambda: Probe.Probe_Bool([]), "ok", 0),
        ("bool 0 picks the overload", lambda: Probe.Probe_LevelFlag(3, 0), "ok", 30),
        ("default argument supplied", lambda: Probe.Probe_LevelFlag(3), "ok", 31),
        ("double from an int", lambda: Probe.Probe_Double(3), "ok", 3.0),
        ("double from a text", lambda: Probe.Probe_Double("3"),
         "TypeError", "in method 'Probe_Double', argument 1 of type 'double'"),
        ("None for a text is a null text", lambda: Probe.Probe_TextLength(None), "ok", "null"),
        ("null text comes back None", lambda: Probe.Probe_Text(None), "ok", None),
        ("int for a text", lambda: Probe.Probe_Text(5),
         "TypeError", "in method 'Probe_Text', argument 1 of type 'char const *'"),
        ("Chinese text crosses as GB2312", lambda: Probe.Probe_TextLength("中文"), "ok", "4"),
        ("Chinese text round trip", lambda: Probe.Probe_Text("中文"), "ok", "中文"),
        ("bytes accepted for a text", lambda: Probe.Probe_Text(b"\xd6\xd0"), "ok", "中"),
        ("text ends at its NUL", lambda: Probe.Probe_Text(b"ab\x00cd"), "ok", "ab"),
        ("binary keeps its NULs", lambda: Probe.Probe_Binary(b"a\x00b"), "ok", b"a\x00b"),
        ("binary from a text", lambda: Probe.Probe_Binary("中"), "ok", b"\xd6\xd0"),
        ("binary refuses an int", lambda: Probe.Probe_Binary(3),
         "TypeError", "in method 'Probe_Binary', argument 1 of type 'char const *'"),
        ("overload mismatch", lambda: World.new_IPY_GameWorld("x"), "NotImplementedError", OVERLOAD_TEXT),
        ("None for a vector reference", lambda: Probe.Probe_Sum(None), "ValueError",
         "invalid null reference in method 'Probe_Sum', argument 1 of type "
         "'std::vector< int,std::allocator< int > > &'"),
        ("None as self", lambda: World.IPY_GameWorld_GetObj(None, 1, 3),
         "TypeError", "in method 'IPY_GameWorld_GetObj', argument 1 of type 'IPY_GameWorld *'"),
        ("use after an explicit delete", use_after_delete,
         "TypeError", "in method 'IPY_GameWorld_GetObj', argument 1 of type 'IPY_GameWorld *'"),
        ("view check failure", lambda: Probe.Probe_Throw(1), "RuntimeError", (0,)),
        ("std exception", lambda: Probe.Probe_Throw(2), "RuntimeError", (0,)),
        ("any other throw", lambda: Probe.Probe_Throw(3), "RuntimeError", (0,)),
        ("gErrorStr refuses a str", lambda: set_error_str("x"),
         "TypeError", "in variable 'gErrorStr' of type 'String'"),
        ("gErrorStr refuses None", lambda: set_error_str(None),
         "ValueError", "invalid null reference in variable 'gErrorStr' of type 'String'"),
        ("gErrorStr takes its own handle", lambda: set_error_str(PlayerDefine.cvar.gErrorStr), "ok", None),
        ("no module _IPY_GameWorld", lambda: __import__("_IPY_GameWorld"), "ModuleNotFoundError", None),
    ])


def undecodable_bytes_round_trip():
    raw = b"\xff\x80\x00"
    text = Probe.Probe_Text(raw[:2])
    assert isinstance(text, str), repr(text)
    assert Probe.Probe_Binary(text) == raw[:2], repr(Probe.Probe_Binary(text))


def containers():
    vector = IPY_GameWorld1.IntVector([3, 1, 2])
    vector.append(4)
    assert list(vector) == [3, 1, 2, 4], list(vector)
    assert len(vector) == 4 and vector[0] == 3 and vector[-1] == 4
    assert [x for x in vector] == [3, 1, 2, 4]
    assert Probe.Probe_Sum(vector) == 10
    assert Probe.Probe_Reverse(vector) == (4, 2, 1, 3), Probe.Probe_Reverse(vector)
    # A vector made by one module is the same type for every other module.
    assert Probe.Probe_Sum(IPY_Team.IntVector([5, 6])) == 11
    assert outcome(lambda: vector[9])[0] == "IndexError"
    doubles = IPY_GameWorld1.DoubleVector([1.5, 2.5])
    assert list(doubles) == [1.5, 2.5]
    pair = IPY_GameWorld1.PairInt(1, 2)
    pair.second = 5
    assert (pair.first, pair.second) == (1, 5)


def registered_order():
    import sys
    return [name for name in sys.modules if name.startswith("_IPY_")]


def guard_rows():
    """Each row is (label, call); the test checks the log line and the call name of each."""
    team = IPY_Team.IPY_Team()
    team.SetInstance(None)
    return [
        ("detached team", team.GetTeamID),
        ("unbound object view", IPY_GameObj.IPY_GameObj().GetPosX),
        ("unbound player view", IPY_GameObj.IPY_Player().GetLV),
        # The player's own stop, not the map object's; a None message reaches the check too.
        ("unbound player view stop", IPY_GameObj.IPY_Player().StopMove),
        ("unbound player view change of map",
         lambda: IPY_GameObj.IPY_Player().ResetWorldPosReq(1001, 1, 2, 0, 0, None, True)),
    ]


def view_kept_past_reuse():
    index = ScriptProbe.ProbePool_Alloc(7)
    view = ScriptProbe.ProbePool_GetInterface(index)
    assert view.GetValue() == 7
    again = ScriptProbe.ProbePool_GetInterface(index)
    assert int(again.this) == int(view.this), "one view per object"
    handle = ScriptProbe.ProbePool_GetHandle(index)

    ScriptProbe.ProbePool_Free(index)
    assert outcome(view.GetValue) == ("RuntimeError", (0,)), "kept view after the object was cleared"
    reused = ScriptProbe.ProbePool_Alloc(9)
    assert reused == index, "the pool hands the same entry out again"
    assert outcome(view.GetValue) == ("RuntimeError", (0,)), "kept view after reuse"
    fresh = ScriptProbe.ProbePool_GetInterface(reused)
    assert fresh.GetValue() == 9
    assert int(fresh.this) != int(view.this), "the reused object has a view of its own"

    ScriptProbe.ProbePool_Destroy()
    assert outcome(fresh.GetValue) == ("RuntimeError", (0,)), "kept view after the object was freed"
    late = ScriptProbe.IPY_Probe()
    late.SetInstance(handle)
    assert outcome(late.GetValue) == ("RuntimeError", (0,)), "handle of a freed object binds nothing"
    return 4  # failed checks, one log line each


def handle_rows():
    """Handles kept past their object's clear or reuse bind nothing; returns the failed checks."""
    index = ScriptProbe.ProbePool_Alloc(7)
    view = ScriptProbe.ProbePool_GetInterface(index)
    from_view = view.GetInstance()
    from_pool = ScriptProbe.ProbePool_GetHandle(index)
    bound = ScriptProbe.IPY_Probe()
    bound.SetInstance(from_view)
    assert bound.GetValue() == 7

    ScriptProbe.ProbePool_Free(index)
    assert ScriptProbe.ProbePool_Alloc(9) == index, "the pool hands the same entry out again"
    assert int(ScriptProbe.ProbePool_GetInterface(index).this) != int(view.this)
    fresh = ScriptProbe.ProbePool_GetHandle(index)
    late = ScriptProbe.IPY_Probe()
    team = ScriptProbe.ProbeTeam_GetInterface(5)
    team_handle = team.GetInstance()
    other_team = IPY_Team.IPY_Team()

    def bind(target, handle):
        target.SetInstance(handle)
        return target.GetValue()

    def bind_team(handle):
        other_team.SetInstance(handle)
        return other_team.GetTeamID()

    def view_of(index):
        return ScriptProbe.ProbePool_GetInterface(index)

    def fresh_team_id():
        return bind_team(ScriptProbe.ProbeTeam_GetInterface(6).GetInstance())

    failed = "RuntimeError", (0,)
    rows = [
        ("view bound by a handle before the reuse", bound.GetValue) + failed,
        ("handle from the view, kept past the reuse", lambda: bind(late, from_view)) + failed,
        ("handle from the pool, kept past the reuse", lambda: bind(late, from_pool)) + failed,
        ("fresh handle binds the new occupant", lambda: bind(late, fresh), "ok", 9),
        ("stale handle unbinds a bound view", lambda: bind(late, from_view)) + failed,
        ("handle from GetInstance binds", lambda: bind(late, view_of(index).GetInstance()), "ok", 9),
        ("None detaches", lambda: bind(late, None)) + failed,
        ("a detached view gives None", late.GetInstance, "ok", None),
        ("fresh handle as a plain argument", lambda: ScriptProbe.ProbePool_ValueOf(fresh), "ok", 9),
        ("stale handle as a plain argument", lambda: ScriptProbe.ProbePool_ValueOf(from_view), "ok", -1),
        ("None as a plain argument", lambda: ScriptProbe.ProbePool_ValueOf(None), "ok", -1),
        ("team handle binds", lambda: bind_team(team_handle), "ok", 5),
        ("team handle for a probe", lambda: late.SetInstance(team_handle),
         "TypeError", "in method 'IPY_Probe_SetInstance', argument 2 of type 'ProbeObject *'"),
        ("team handle as a plain argument", lambda: ScriptProbe.ProbePool_ValueOf(team_handle),
         "TypeError", "in method 'ProbePool_ValueOf', argument 1 of type 'ProbeObject *'"),
        ("probe handle for a team", lambda: other_team.SetInstance(fresh),
         "TypeError", "in method 'IPY_Team_SetInstance', argument 2 of type 'Team *'"),
        ("a view for a handle", lambda: late.SetInstance(view),
         "TypeError", "in method 'IPY_Probe_SetInstance', argument 2 of type 'ProbeObject *'"),
        ("an int for a handle", lambda: late.SetInstance(int(view.this)),
         "TypeError", "in method 'IPY_Probe_SetInstance', argument 2 of type 'ProbeObject *'"),
        ("a refused handle leaves the binding", other_team.GetTeamID, "ok", 5),
        ("team replaced", ScriptProbe.ProbeTeam_Replace, "ok", None),
        ("team view bound before the replacement", other_team.GetTeamID) + failed,
        ("team's own view from before the replacement", team.GetTeamID) + failed,
        ("team handle kept past the replacement", lambda: bind_team(team_handle)) + failed,
        ("fresh team handle binds", fresh_team_id, "ok", 6),
    ]
    check_rows(rows)
    ScriptProbe.ProbePool_Destroy()
    ScriptProbe.ProbeTeam_Destroy()
    return sum(1 for row in rows if row[2] == "RuntimeError")
