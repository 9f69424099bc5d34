# The row checker every script case module shares: rows of (label, call, outcome kind, expected value).


def outcome(call):
    try:
        return ("ok", call())
    except Exception as e:
        # NotImplementedError derives from RuntimeError: only the exact type is the script error.
        if type(e) is RuntimeError:
            return ("RuntimeError", e.args)
        return (type(e).__name__, str(e))


def check_rows(rows):
    """Raises AssertionError naming every row whose outcome differs; an expected None is not compared."""
    wrong = []
    for label, call, kind, expected in rows:
        got = outcome(call)
        if got[0] != kind or (expected is not None and got[1] != expected):
            wrong.append("%s: expected %r, got %r" % (label, (kind, expected), got))
    assert not wrong, "\n".join(wrong)
