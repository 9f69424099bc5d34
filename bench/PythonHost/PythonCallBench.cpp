// A script call by (file, function) with two integers, against a bare vectorcall of the same
// function in the same run: the ratio is the host's cost per call.
#include "GameLogic/PythonHost/PythonScriptEx.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
// Holds one script loaded for the whole run. The constructor writes a one-function file into a new
// temporary folder, points the host's script path at that folder and loads the file. Add stays
// null if the module dict or the name is not found, and both benchmarks check for that and skip.
struct BenchScripts {
    std::string Folder;
    std::string File;
    PyObject* Add = nullptr;

    BenchScripts() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/mapserver-bench-XXXXXX";
        Folder = mkdtemp(pattern);
        File = Folder + "/BenchCalls.py";
        std::ofstream(File) << "def Add(a, b):\n    return a + b\n";
        CPythonScriptEx* host = CPythonScriptEx::GetInstance();
        host->SetScriptPath(Folder);
        host->LoadFromFile(File);
        PyObject* dict = host->FindModuleDict(File) ? host->FindModuleDict(File)->Dict : nullptr;
        // PyDict_GetItemString returns a borrowed reference, so Add is never released here.
        Add = dict ? PyDict_GetItemString(dict, "Add") : nullptr;
    }
    ~BenchScripts() {
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
};

// A function-local static is built on the first call from whichever benchmark runs first. Both
// benchmarks then share it, and its destructor removes the folder when the program exits.
BenchScripts& Scripts() {
    static BenchScripts scripts;
    return scripts;
}

void BM_BareVectorcall(benchmark::State& state) {
    PyObject* add = Scripts().Add;
    if (!add) {
        state.SkipWithError("script not loaded");
        return;
    }
    long i = 0;
    for (auto _ : state) {
        // Masking with 0xFFFF keeps the first argument between 0 and 65535 while it still changes
        // on each pass; for example, i = 65537 gives 1. The arguments are built inside the timed
        // loop, so both benchmarks pay for creating two integers.
        PyObject* args[2] = {PyLong_FromLong(i++ & 0xFFFF), PyLong_FromLong(2)};
        PyObject* result = PyObject_Vectorcall(add, args, 2, nullptr);
        benchmark::DoNotOptimize(result);
        // The result is null if the call raised, which is why XDECREF is used.
        Py_XDECREF(result);
        Py_DECREF(args[0]);
        Py_DECREF(args[1]);
    }
}
BENCHMARK(BM_BareVectorcall);

void BM_CallFunctionByName(benchmark::State& state) {
    CPythonScriptEx* host = CPythonScriptEx::GetInstance();
    // The path is copied once, outside the timed loop, so the string copy is not measured.
    const std::string file = Scripts().File;
    if (!Scripts().Add) {
        state.SkipWithError("script not loaded");
        return;
    }
    long i = 0;
    for (auto _ : state) {
        PyObject* args = PyTuple_New(2);
        // PyTuple_SET_ITEM steals each new integer's reference, so the integers are not released
        // on their own.
        PyTuple_SET_ITEM(args, 0, PyLong_FromLong(i++ & 0xFFFF));
        PyTuple_SET_ITEM(args, 1, PyLong_FromLong(2));
        PyObject* result = host->CallFunctionAndRelease(file, "Add", args);
        benchmark::DoNotOptimize(result);
        Py_XDECREF(result);
    }
}
BENCHMARK(BM_CallFunctionByName);
} // namespace
