# Cases for the map and script views, run inside the embedded interpreter by ScriptViewTests over
# the map probe's scene (an 8 x 6 grid; see tests/Script/Probe/MapProbe.cpp). Each function raises
# AssertionError naming the rows that went wrong.
import _IPY_GameMap as Flat
import IPY_GameMap
import IPY_Script
import MapProbe
from case_rows import check_rows, outcome

# The map-info getters in their order; the scene's record answers 1 to 22 in that order.
MAP_INFO_GETTERS = [
    "GetCountry", "GetExistTime", "GetMapFBType", "GetAutoSize", "GetPeriod", "GetPeriodValue1",
    "GetPeriodHour1", "GetPeriodMinute1", "GetPeriodValue2", "GetPeriodHour2", "GetPeriodMinute2",
    "GetLocalReborn", "GetSkillReborn", "GetRebornMapID", "GetRebornMapX", "GetRebornMapY", "GetMapLV",
    "GetMapCanRide", "GetMapCanOutPet", "GetMapTreasureID", "GetInitAttackModel", "GetAttackModels",
]


def in_scene(case):
    """Runs case(map view) over a fresh scene, which is gone afterwards whatever happened."""
    MapProbe.MapProbe_Build()
    try:
        case(MapProbe.MapProbe_GetMap())
    finally:
        MapProbe.MapProbe_Destroy()


def xy(point):
    return (point.GetPosX(), point.GetPosY())


def point_rows():
    point = IPY_GameMap.IPY_TPoint()
    fresh = xy(point)

    def set_both():
        point.SetPosX(-5)
        Flat.IPY_TPoint_SetPosY(point, 2 ** 31 - 1)
        return xy(point)

    check_rows([
        ("a new point reads 0, 0", lambda: fresh, "ok", (0, 0)),
        ("set through the proxy and the flat function", set_both, "ok", (-5, 2 ** 31 - 1)),
        ("x beyond 32 bits", lambda: point.SetPosX(2 ** 31),
         "OverflowError", "in method 'IPY_TPoint_SetPosX', argument 2 of type 'int'"),
    ])


def query_rows():
    def case(m):
        def asked(call):
            return lambda: (call(), MapProbe.MapProbe_LastQuery())

        check_rows([
            ("one view per map", lambda: int(MapProbe.MapProbe_GetMap().this) == int(m.this), "ok", True),
            ("data map id", m.GetMapID, "ok", 201),
            ("size", lambda: (m.GetWidth(), m.GetHeight()), "ok", (8, 6)),
            ("valid corner", lambda: m.IsValidPos(7, 5), "ok", 1),
            ("past the width", lambda: m.IsValidPos(8, 0), "ok", 0),
            ("negative", lambda: m.IsValidPos(-1, 0), "ok", 0),
            ("walkable", lambda: m.CanMove(1, 1), "ok", 1),
            ("wall", lambda: m.CanMove(5, 5), "ok", 0),
            ("CanLineTo", asked(lambda: m.CanLineTo(1, 2, 3, 4)), "ok", (True, "CanLineTo(1,2,3,4)")),
            ("CanLineTo answers", asked(lambda: m.CanLineTo(3, 2, 1, 4)),
             "ok", (False, "CanLineTo(3,2,1,4)")),
            ("CanJump, DWORD top", asked(lambda: m.CanJump(4294967295, 2, 1)),
             "ok", (True, "CanJump(4294967295,2,1)")),
            ("CanJump refuses a negative DWORD", lambda: m.CanJump(-1, 2, 1),
             "OverflowError", "in method 'IPY_GameMap_CanJump', argument 2 of type 'DWORD'"),
            ("CanJumpTo", asked(lambda: m.CanJumpTo(1, 2, 3, 4, 5)), "ok", (True, "CanJumpTo(1,2,3,4,5)")),
            ("GetExtendPos", asked(lambda: xy(m.GetExtendPos(1, 2, 3, 4, 5, 6))),
             "ok", ((6, -4), "GetExtendPos(1,2,3,4,5,6)")),
            ("LineNearToPos", asked(lambda: xy(m.LineNearToPos(1, 2, 3, 4, 5))),
             "ok", ((-2, 2), "LineNearToPos(1,2,3,4,5)")),
            ("map info", lambda: [getattr(m, name)() for name in MAP_INFO_GETTERS], "ok", list(range(1, 23))),
            ("another map's country and type", lambda: (m.GetCountryByMapID(300), m.GetMapFBTypeByMapID(300)),
             "ok", (7, 4)),
            ("an unknown map's", lambda: (m.GetCountryByMapID(999), m.GetMapFBTypeByMapID(999)),
             "ok", (0, 0)),
            ("map ids", lambda: (m.IsMapIDExist(300), m.IsMapIDExist(999)), "ok", (True, False)),
            ("maximum copies", m.GetMaxFbCount, "ok", 12),
        ])
    in_scene(case)


def answer_point():
    """Both point queries answer with the map view's one point: a later answer shows in earlier ones."""
    def case(m):
        first = m.GetExtendPos(1, 1, 0, 0, 2, 0)
        second = m.LineNearToPos(0, 3, 7, 0, 1)
        assert int(first.this) == int(second.this), "one point"
        assert xy(first) == (6, 3), xy(first)
        third = m.GetExtendPos(0, 0, 0, 0, 4, 1)
        assert xy(second) == (4, -1), xy(second)
        assert int(third.this) == int(first.this)
        # A point the script made is its own.
        mine = IPY_GameMap.IPY_TPoint()
        assert int(mine.this) != int(first.this) and xy(mine) == (0, 0)
    in_scene(case)


def cell_rows():
    def case(m):
        cell = m.GetPosObj(2, 3)
        empty = m.GetPosObj(0, 0)
        effect = m.GetPosObj(6, 1)
        check_rows([
            ("one view per cell", lambda: int(m.GetPosObj(2, 3).this) == int(cell.this), "ok", True),
            ("a cell per position", lambda: int(m.GetPosObj(3, 2).this) != int(cell.this), "ok", True),
            ("off the map", lambda: (m.GetPosObj(8, 0), m.GetPosObj(0, 6), m.GetPosObj(-1, 0)),
             "ok", (None, None, None)),
            ("objects listed", lambda: (cell.GetObjCount(), cell.GetObjByIndex(0).GetID(),
                                        cell.GetObjByIndex(1).GetID()), "ok", (2, 41, 42)),
            ("past the objects", lambda: (cell.GetObjByIndex(2), cell.GetObjByIndex(-1)), "ok", (None, None)),
            ("an object's one view",
             lambda: int(cell.GetObjByIndex(0).this) == int(cell.GetObjByIndex(0).this), "ok", True),
            ("a new cell", lambda: (empty.GetObjCount(), empty.GetObjByIndex(0), empty.GetEffectCount(),
                                    empty.HaveEffect(9)), "ok", (0, None, 0, False)),
            ("a ground effect", lambda: (effect.GetEffectCount(), effect.GetEffectID(0), effect.HaveEffect(9),
                                         effect.HaveEffect(8)), "ok", (1, 9, True, False)),
            ("effect index past the list", lambda: (effect.GetEffectID(1), empty.GetEffectID(0)),
             "ok", (0, 0)),
        ])
    in_scene(case)


def handles_bind():
    def case(m):
        view = IPY_GameMap.IPY_GameMap()
        view.SetInstance(MapProbe.MapProbe_GetMapHandle())
        assert view.GetWidth() == 8
        # Handles come from objects already shown to scripts: only those are known to bind to.
        m.GetPosObj(2, 3)
        cell = IPY_GameMap.IPY_GameMapObj()
        cell.SetInstance(MapProbe.MapProbe_GetCellHandle(2, 3))
        assert cell.GetObjCount() == 2
        cell.SetInstance(None)
        assert outcome(cell.GetObjCount) == ("RuntimeError", (0,))
    in_scene(case)


def check_failures():
    """Each row is (label, call); the test checks the log line and the call name of each."""
    MapProbe.MapProbe_Build()
    kept_map = MapProbe.MapProbe_GetMap()
    kept_cell = kept_map.GetPosObj(2, 3)
    kept_point = kept_map.GetExtendPos(3, 3, 0, 0, 1, 0)
    MapProbe.MapProbe_Destroy()
    assert xy(kept_point) == (4, 3), "a kept answer point outlives its map"
    return [
        ("unbound map", IPY_GameMap.IPY_GameMap().GetWidth, "IPY_GameMap::GetWidth"),
        ("unbound map, point query", lambda: IPY_GameMap.IPY_GameMap().GetExtendPos(1, 1, 1, 1, 1, 1),
         "IPY_GameMap::GetExtendPos"),
        ("unbound cell", IPY_GameMap.IPY_GameMapObj().GetObjCount, "IPY_GameMapObj::GetObjCount"),
        ("map view kept past its map", lambda: kept_map.GetPosObj(2, 3), "IPY_GameMap::GetPosObj"),
        ("cell view kept past its map", lambda: kept_cell.GetObjByIndex(0), "IPY_GameMapObj::GetObjByIndex"),
    ]


def unchecked_map_id():
    """GetMapID needs no map: an unbound view answers the world's data map id."""
    MapProbe.MapProbe_Build()
    try:
        return IPY_GameMap.IPY_GameMap().GetMapID()
    finally:
        MapProbe.MapProbe_Destroy()


def refresh_script():
    IPY_Script.IPY_Script().RefreshScript()
    return "still running"


def apply_setting():
    IPY_Script.IPY_Script().ApplySetting()


def trace_helper(value):
    return value * 2


def trace():
    script = IPY_Script.IPY_Script()
    script.StartTrace()
    try:
        trace_helper(21)
        first = script.OutputTrace()
        second = script.OutputTrace()
    finally:
        ended = script.EndTrace()
    again = IPY_Script.IPY_Script().EndTrace()
    assert "(trace_helper) PyTrace_CALL" in first, first
    assert "(trace_helper) PyTrace_RETURN ->Value = 42" in first, first
    assert first.endswith("\r\n") and "\n" not in first.replace("\r\n", ""), repr(first)
    assert second.startswith(first) and len(second) > len(first), "reading does not clear"
    assert ended.startswith(second), "EndTrace returns the whole trace"
    assert again == ended, "nothing traced once it ended; the lines stay"
