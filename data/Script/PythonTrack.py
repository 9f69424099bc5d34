# The coverage script of the sample world. The map server's test report and its trace window hand
# it what the traced scripts ran; it answers which lines of a script file ran, as a percentage and
# as a report that can be saved and read back. The server never traces this file itself.
import os
import zlib

_root = os.path.dirname(os.path.abspath(__file__))
_HEAD = "PythonTrack report"

_hits = {}          # file name in lower case -> line numbers run (trace window)
_track_hits = {}    # the same for the lines of the test report, since its last report
_values = {}        # (file, function) -> the last value returned
_switched = set()   # (file, function) traced one by one
_code_cache = {}    # path -> (modification time, code object)


def FindFileRecursively(root, name):
    """The path of the script file of that name (any letter case) below root; empty when none."""
    name = os.path.basename(name.replace("\\", "/")).lower()
    start = root if root and os.path.isdir(root) else _root
    for folder, dirs, files in os.walk(start):
        dirs.sort()
        for f in sorted(files):
            if f.lower() == name:
                return os.path.join(folder, f)
    return ""


def _code(path):
    try:
        stamp = os.stat(path).st_mtime_ns
        cached = _code_cache.get(path)
        if cached and cached[0] == stamp:
            return cached[1]
        with open(path, "rb") as f:
            code = compile(f.read(), path, "exec")
    except (OSError, SyntaxError, ValueError):
        return None
    _code_cache[path] = (stamp, code)
    return code


def _lines_of(code, function=""):
    # The executable lines of a file, or of its functions of that name.
    found, todo = set(), [code] if code else []
    while todo:
        c = todo.pop()
        if not function or c.co_name == function:
            found.update(line for _, _, line in c.co_lines() if line)
        todo.extend(k for k in c.co_consts if hasattr(k, "co_lines"))
    return found


def _paths(key):
    # A folder (with its trailing separator) stands for every script file below it.
    key = key.replace("\\", "/")
    if key.endswith("/") or os.path.isdir(key):
        paths = []
        for folder, dirs, files in os.walk(key.rstrip("/") or "/"):
            dirs.sort()
            paths += [os.path.join(folder, f) for f in sorted(files)
                      if f.lower().endswith(".py") and f.lower() != "pythontrack.py"]
        return paths
    path = key if os.path.isfile(key) else FindFileRecursively(_root, key)
    return [path] if path else []


def _count(key, hits, function=""):
    total = run = 0
    for path in _paths(key):
        lines = _lines_of(_code(path), function)
        total += len(lines)
        run += len(lines & hits.get(os.path.basename(path).lower(), set()))
    return run, total


def _crc(text):
    # Reports cross into the server as GB18030 bytes and are saved as such.
    return zlib.crc32(text.encode("gb18030", "surrogateescape"))


def _percent(run, total):
    return 100.0 * run / total if total else 0.0


def DoTrack(file, function, line, value):
    _hits.setdefault(file.lower(), set()).add(line)
    if value:
        _values[(file.lower(), function)] = value
    return 1


def UpDateTrackFuncList(file, function, on):
    if on:
        _switched.add((file.lower(), function))
    else:
        _switched.discard((file.lower(), function))
    return 1


def GetCoverage(key):
    return _percent(*_count(key, _hits))


def GetTotalLineCount(key):
    return _count(key, {})[1]


def Clear():
    _hits.clear()
    _values.clear()
    _switched.clear()
    return 1


def TrackInfo(line):
    # A trace line of the map server: "[file, #line](function) event ...".
    try:
        file, rest = line[1:].split(", #", 1)
        number = int(rest.split("]", 1)[0])
    except ValueError:
        return
    _track_hits.setdefault(file.lower(), set()).add(number)


def _file_report(key, hits, function="", tester=""):
    paths = _paths(key)
    if not paths:
        return "%s\nFile: %s\nNot found under %s\n" % (_HEAD, key, _root)
    path = paths[0]
    code = _code(path)
    lines = _lines_of(code, function)
    run = lines & hits.get(os.path.basename(path).lower(), set())
    try:
        with open(path, encoding="gb18030", errors="replace") as f:
            source = f.read().splitlines()
    except OSError:
        source = []
    body = [_HEAD, "File: %s" % os.path.relpath(path, _root), "Function: %s" % function, "Tester: %s" % tester,
            "Covered: %d/%d lines (%.2f%%)" % (len(run), len(lines), _percent(len(run), len(lines)))]
    for number in sorted(lines):
        text = source[number - 1] if number <= len(source) else ""
        body.append("%s %4d | %s" % ("+" if number in run else "-", number, text))
    if function and (os.path.basename(path).lower(), function) in _values:
        body.append("Last value: %s" % _values[(os.path.basename(path).lower(), function)])
    text = "\n".join(body)
    return "%s\nChecksum: %08x" % (text, _crc(text))


def GetTestResport(*args):
    if not args:
        # The test report: every file the tracked lines came from, since the last report.
        names = sorted(_track_hits)
        if not names:
            return "%s\nNo tracked line ran.\n" % _HEAD
        report = "\n\n".join(_file_report(name, _track_hits) for name in names)
        _track_hits.clear()
        return report
    module, function, mode, for_save, tester = args
    if module.replace("\\", "/").endswith("/"):
        rows = [_HEAD, "Folder: %s" % module]
        for path in _paths(module):
            run, total = _count(path, _hits)
            rows.append("%6.2f%% %4d/%-4d %s" % (_percent(run, total), run, total, os.path.relpath(path, _root)))
        run, total = _count(module, _hits)
        rows.append("Total: %d/%d lines (%.2f%%)" % (run, total, _percent(run, total)))
        return "\n".join(rows)
    return _file_report(module, _hits, function, tester if for_save else "")


def SetTestResport(path, tester):
    """Reads a saved report back into the run lines; 0 when it is not a whole report of this tester."""
    try:
        with open(path, encoding="gb18030", errors="surrogateescape") as f:
            rows = f.read().splitlines()
    except OSError:
        return 0
    if len(rows) < 6 or rows[0] != _HEAD or not rows[-1].startswith("Checksum: "):
        return 0
    text = "\n".join(rows[:-1])
    if rows[-1] != "Checksum: %08x" % _crc(text) or rows[3] != "Tester: %s" % tester:
        return 0
    name = os.path.basename(rows[1][len("File: "):]).lower()
    for row in rows[5:-1]:
        if row.startswith("+ "):
            _hits.setdefault(name, set()).add(int(row[2:].split("|", 1)[0]))
    return 1
