#pragma once
#include "GameLogic/PythonHost/PyTraceManager.h"
#include "tests/PythonHost/HostTestSupport.h"

// The coverage script "PythonTrack.py" of the tests, in the host's script root: it finds files,
// counts the track lines per file, records the traced lines and function switches, and answers a
// coverage of traced lines out of 10 per file (or per folder, over every file).
inline void WriteCoverageScript() {
    WriteText(TestScriptRoot() + "/PythonTrack.py", R"(import os
counts = {}
lines = {}
switches = []
TOTAL = 10

def FindFileRecursively(root, name):
    for folder, dirs, files in os.walk(root):
        for f in files:
            if f.lower() == name.lower():
                return os.path.join(folder, f)
    return ""

def TrackInfo(line):
    name = line[1:line.index(",")]
    counts[name] = counts.get(name, 0) + 1

reloaded = []

def GetTestResport(*args):
    if args:
        return "%s|%s|%d|%d|%s" % args
    text = ";".join("%s=%d" % (k, counts[k]) for k in sorted(counts))
    counts.clear()
    return "report:" + text

def DoTrack(file, function, line, value):
    lines.setdefault(file, set()).add(line)

def UpDateTrackFuncList(file, function, on):
    switches.append("%s:%s:%d" % (file, function, on))

def Switches():
    return ",".join(switches)

def GetCoverage(key):
    if key.endswith("/"):
        return 100.0 * sum(len(v) for v in lines.values()) / TOTAL
    return 100.0 * len(lines.get(key, ())) / TOTAL

def GetTotalLineCount(key):
    return TOTAL

def SetTestResport(path, tester):
    reloaded.append(path.split("/")[-1] + ":" + tester)
    return 0 if "Outer" in path else 1

def Reloaded():
    return ",".join(reloaded)

def Clear():
    lines.clear()
)");
}

// The file of that name in the package or any package below it; null when there is none.
inline CModule* FindModule(CPackage* package, const std::string& name) {
    for (int i = 0; i < package->GetModuleCount(); ++i)
        if (package->GetModule(i)->GetName() == name)
            return package->GetModule(i);
    for (int i = 0; i < package->GetPackageCount(); ++i)
        if (CModule* module = FindModule(package->GetPackage(i), name))
            return module;
    return nullptr;
}

// The trace model's root over the host's script root, loaded with the coverage script in place;
// null when the load made none.
inline CPackage* LoadTestScriptTree(CPyTraceManager* manager) {
    WriteCoverageScript();
    manager->LoadDir(TestScriptRoot());
    for (int i = 0; i < manager->GetRootCount(); ++i)
        if (manager->GetRoot(i)->GetFolderPath() == TestScriptRoot() + "/")
            return manager->GetRoot(i);
    return nullptr;
}
