# Cases for the server-record views of _IPY_GameServerToMapServer, run inside the embedded interpreter
# by ServerRecordViewsTest: the module's shape, and what a view reads of the record last parsed.
import IPY_GameServerToMapServer as records


def shape():
    """(views, getters, Gettag functions) of the module."""
    views = [v for n, v in vars(records).items() if n.startswith("IPY_") and isinstance(v, type)]
    getters = sum(1 for v in views for n in vars(v) if n.startswith("Get"))
    functions = [n for n in vars(records) if n.startswith("Gettag")]
    # Every view has its record's function and nothing else stands in the module under those names.
    unmatched = [v.__name__ for v in views if "Gettag" + v.__name__[4:] not in functions]
    assert not unmatched, unmatched
    return (len(views), getters, len(functions))


def read(expression):
    """What an expression over the module (as r) answers, as its repr."""
    return repr(eval(expression, {"r": records}))
