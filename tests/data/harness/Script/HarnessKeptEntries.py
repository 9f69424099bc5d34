# "keptentries", run from Harness.InitPython: a script keeps an entry of a vector (v[1], v[-1],
# front(), back()) while it changes the vector under it: grows it past its storage, clears it, pops
# it or resizes it, then fills the vector and others like it with other entries, which take the
# storage the vector left. The kept entry must still answer what it was handed; none may read the
# storage the vector left or the entries that came after it.
# "emptyentries": a script asks an empty vector (new, or assigned an empty parameter list) and a
# cleared one for the entry or the drop at either end; each call must be refused and leave the
# vector empty.
import IPY_GameWorld1

KEPT_TEXT = "the kept entry, long enough to live on the heap"
OTHER_TEXT = "another vector's entry, as long as the kept one"


def _filled(kind, value=None, text=None):
    vector = getattr(IPY_GameWorld1, kind)()
    params = IPY_GameWorld1.IPY_NotifyCodeList()
    if value is not None:
        params.AddInt(value)
        params.AddStr(text)
    params.AssignData(vector)
    return vector


# Each kind holds two entries, the second the one that matters; the other vector's differ from both.
def _made(kind):
    if kind == "IntVector":
        return IPY_GameWorld1.IntVector((5, 7))
    if kind == "DoubleVector":
        return IPY_GameWorld1.DoubleVector((5, 7.5))
    return _filled(kind, 5, KEPT_TEXT)


def _other(kind):
    if kind == "IntVector":
        return IPY_GameWorld1.IntVector((9, 11))
    if kind == "DoubleVector":
        return IPY_GameWorld1.DoubleVector((9, 11.5))
    return _filled(kind, 9, OTHER_TEXT)


def _grow(vector, other):
    # One entry past the storage: the vector moves once and leaves a block of its old size.
    capacity = vector.capacity()
    while len(vector) <= capacity:
        vector.push_back(other[0])


ENTRY_ROWS = [
    ("[1]", lambda v: v[1]),
    ("[-1]", lambda v: v[-1]),
    ("front", lambda v: v.front()),
    ("back", lambda v: v.back()),
]

CHANGE_ROWS = [
    ("grow", _grow),
    ("clear", lambda v, other: v.clear()),
    ("pop", lambda v, other: v.pop()),
    ("resize down", lambda v, other: v.resize(1)),
    ("resize up", lambda v, other: v.resize(v.capacity() + 1)),
]


def _shown(entry):
    return (entry.Value, entry.Text) if hasattr(entry, "Text") else entry


def _kept(kind, take, change):
    vector = _made(kind)
    entry = take(vector)
    other = _other(kind)
    change(vector, other)
    # The vector takes other entries where its own stood, and vectors made now take the blocks it left.
    while len(vector) < 2:
        vector.push_back(other[len(vector)])
    others = [_other(kind) for _ in range(4)]
    shown = _shown(entry)
    del others
    return shown


def run():
    for kind in ("IntVector", "DoubleVector", "NotifyStrVector", "MsgParStrVector"):
        for entry_row, take in ENTRY_ROWS:
            for change_row, change in CHANGE_ROWS:
                try:
                    shown = _kept(kind, take, change)
                except Exception as e:
                    shown = type(e).__name__
                print("keptentry", kind, entry_row, change_row, shown, flush=True)
    print("keptentry done", flush=True)


EMPTY_STATES = [
    ("empty", lambda kind: _filled(kind) if kind.endswith("StrVector") else getattr(IPY_GameWorld1, kind)()),
    ("cleared", lambda kind: _cleared(_made(kind))),
]

END_ROWS = [
    ("front", lambda v: v.front()),
    ("back", lambda v: v.back()),
    ("pop_back", lambda v: v.pop_back()),
    ("pop", lambda v: v.pop()),
]


def _cleared(vector):
    vector.clear()
    return vector


def run_empty():
    for kind in ("IntVector", "DoubleVector", "NotifyStrVector", "MsgParStrVector"):
        for state, make in EMPTY_STATES:
            for end_row, call in END_ROWS:
                vector = make(kind)
                try:
                    shown = _shown(call(vector))
                except Exception as e:
                    shown = type(e).__name__
                print("emptyentry", kind, state, end_row, shown, len(vector), flush=True)
    print("emptyentry done", flush=True)
