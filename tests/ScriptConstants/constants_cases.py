# Cases for the three constants modules and the player module's functions, run inside the embedded
# interpreter by ScriptConstantsTests. Each function raises AssertionError naming what went wrong.
import _IPY_GameDefine
import _IPY_PlayerDefine
import _IPY_ServerDefine
import IPY_GameDefine
import IPY_PlayerDefine
import IPY_ServerDefine

from expected_constants import GAME_DEFINE, PLAYER_DEFINE, SERVER_DEFINE

MODULES = [
    ("_IPY_GameDefine", _IPY_GameDefine, IPY_GameDefine, GAME_DEFINE),
    ("_IPY_ServerDefine", _IPY_ServerDefine, IPY_ServerDefine, SERVER_DEFINE),
    ("_IPY_PlayerDefine", _IPY_PlayerDefine, IPY_PlayerDefine, PLAYER_DEFINE),
]


def named_constants(module):
    """The module's constants in the order it entered them: every int or str that is not the
    interpreter's own (__name__, __doc__ ...)."""
    return [(k, v) for k, v in vars(module).items() if not k.startswith("_") and type(v) in (int, str)]


def every_constant():
    wrong = []
    for label, module, _, expected in MODULES:
        got = named_constants(module)
        if len(got) != len(expected):
            wrong.append("%s: %d constants, expected %d" % (label, len(got), len(expected)))
        values = dict(got)
        for name, value in expected:
            if name not in values:
                wrong.append("%s: %s missing" % (label, name))
            elif values[name] != value or type(values[name]) is not type(value):
                wrong.append("%s: %s = %r, expected %r" % (label, name, values[name], value))
        extra = set(values) - {name for name, _ in expected}
        if extra:
            wrong.append("%s: unexpected %s" % (label, sorted(extra)))
        if not wrong and [name for name, _ in got] != [name for name, _ in expected]:
            wrong.append("%s: the constants are not in their order" % label)
    assert not wrong, "\n".join(wrong)
    # The counts the modules are known by: 35, 315, and 836 integers with one text.
    counts = [sum(type(v) is int for _, v in named_constants(m)) for _, m, _, _ in MODULES]
    assert counts == [35, 315, 836], counts
    assert _IPY_PlayerDefine.MAPLISTFILENAME == "MapID.txt"


def proxy_modules():
    wrong = []
    for label, _, proxy, expected in MODULES:
        for name, value in expected:
            if getattr(proxy, name, None) != value:
                wrong.append("%s: %s = %r" % (proxy.__name__, name, getattr(proxy, name, None)))
    assert not wrong, "\n".join(wrong)
    assert IPY_PlayerDefine.MakePetID(123, 0) == 1231


def outcome(call):
    try:
        return ("ok", call())
    except Exception as e:
        return (type(e).__name__, str(e))


def check_rows(rows):
    wrong = []
    for label, call, kind, expected in rows:
        got = outcome(call)
        if got != (kind, expected) or (kind == "ok" and type(got[1]) is not type(expected)):
            wrong.append("%s: expected %r, got %r" % (label, (kind, expected), got))
    assert not wrong, "\n".join(wrong)


P = _IPY_PlayerDefine


def player_functions():
    check_rows([
        ("MakePetID(123, 0)", lambda: P.MakePetID(123, 0), "ok", 1231),
        ("ExtractPetIndex(1231, 123)", lambda: P.ExtractPetIndex(1231, 123), "ok", 0),
        ("MakePetID wraps modulo 2**32", lambda: P.MakePetID(429496729, 6), "ok", 1),
        ("ExtractPetIndex undoes the wrap", lambda: P.ExtractPetIndex(1, 429496729), "ok", 6),
        ("MakePetID above 2**31 stays positive", lambda: P.MakePetID(300000000, 0), "ok", 3000000001),
        ("MakePetID of the largest owner id", lambda: P.MakePetID(4294967295, 0), "ok", 4294967287),
        ("ExtractPetIndex is signed", lambda: P.ExtractPetIndex(0, 0), "ok", -1),
        ("MakePetID(-1, 0)", lambda: P.MakePetID(-1, 0),
         "OverflowError", "in method 'MakePetID', argument 1 of type 'DWORD'"),
        ("MakePetID with a text owner", lambda: P.MakePetID("1", 0),
         "TypeError", "in method 'MakePetID', argument 1 of type 'DWORD'"),
        ("MakePetID pet index beyond int", lambda: P.MakePetID(1, 2 ** 31),
         "OverflowError", "in method 'MakePetID', argument 2 of type 'int'"),
        ("ExtractPetIndex owner beyond DWORD", lambda: P.ExtractPetIndex(1, 2 ** 32),
         "OverflowError", "in method 'ExtractPetIndex', argument 2 of type 'DWORD'"),
        ("MakeRolePetPackIndex(0) is rptPetEquip1", lambda: P.MakeRolePetPackIndex(0), "ok", 22),
        ("MakeRolePetPackIndex(4) is rptPetEquip5", lambda: P.MakeRolePetPackIndex(4), "ok", 26),
        ("GetItemUserDataType(3)", lambda: P.GetItemUserDataType(3), "ok", 1),
        ("GetItemUserDataType(-3)", lambda: P.GetItemUserDataType(-3), "ok", 1),
        ("GetItemUserDataType(0)", lambda: P.GetItemUserDataType(0), "ok", 0),
        ("GetItemUserDataType(-4)", lambda: P.GetItemUserDataType(-4), "ok", 0),
        ("JobCanUseItem(3, 8)", lambda: P.JobCanUseItem(3, 8), "ok", 1),
        ("JobCanUseItem(3, 7)", lambda: P.JobCanUseItem(3, 7), "ok", 0),
        ("JobCanUseItem(35, 8): job modulo 32", lambda: P.JobCanUseItem(35, 8), "ok", 1),
        ("JobCanUseItem(31, top bit)", lambda: P.JobCanUseItem(31, -2 ** 31), "ok", 1),
        ("JobCanUseItem(-1, top bit): low five bits", lambda: P.JobCanUseItem(-1, -2 ** 31), "ok", 1),
        ("JobCanUseItem one argument short", lambda: P.JobCanUseItem(3),
         "TypeError", "JobCanUseItem expected 2 arguments, got 1"),
    ])


def set_error_str(value):
    P.cvar.gErrorStr = value


def error_text_variable():
    handle = P.cvar.gErrorStr
    assert type(handle) not in (str, bytes), "gErrorStr reads as %r, not a handle" % (handle,)
    check_rows([
        ("a str is refused", lambda: set_error_str("x"),
         "TypeError", "in variable 'gErrorStr' of type 'String'"),
        ("None is refused", lambda: set_error_str(None),
         "ValueError", "invalid null reference in variable 'gErrorStr' of type 'String'"),
        ("its own handle is taken", lambda: set_error_str(handle), "ok", None),
    ])
