// A script calling a trivial generated getter in a loop, against the same loop over a plain Python
// method in the same run: the ratio is what the binding (argument parse, prologue, guard) costs.
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"

#include <Python.h>
#include <benchmark/benchmark.h>

// The probe module's init function is called directly rather than through an import; Namespace
// registers its result by hand.
extern "C" PyObject* PyInit__ScriptProbe();

namespace {
// Each timed iteration makes this many getter calls inside Python, so per-iteration time is spread
// over 1000 calls.
constexpr int kCallsPerRun = 1000;

// Both objects hold 7 and loop calls GetValue n times, so the two benchmarks differ only in which
// object they pass.
const char* kSource = R"(
import ScriptProbe

class PlainView:
    def __init__(self, value):
        self.value = value
    def GetValue(self):
        return self.value

def loop(view, n):
    for _ in range(n):
        view.GetValue()

index = ScriptProbe.ProbePool_Alloc(7)
generated = ScriptProbe.ProbePool_GetInterface(index)
plain = PlainView(7)
)";

// The namespace is built once, on the first call. It registers the interfaces with the engine,
// puts the probe module into the interpreter's module table under _ScriptProbe, and runs the
// source in a new dict. If the script raises, the error is printed and the partly filled dict is
// still returned; RunLoop's lookups then decide whether to skip.
PyObject* Namespace() {
    static PyObject* globals = [] {
        CPythonScriptEx* engine = CPythonScriptEx::GetInstance();
        RegPythonInterface(engine);
        PyObject* probe = PyInit__ScriptProbe();
        PyDict_SetItemString(PyImport_GetModuleDict(), "_ScriptProbe", probe);
        // PyDict_SetItemString adds its own reference, so the one returned by the init call can be
        // dropped.
        Py_XDECREF(probe);
        PyObject* dict = PyDict_New();
        // __builtins__ has to be present in the dict, or the script's import, class statement and
        // range call cannot resolve.
        PyDict_SetItemString(dict, "__builtins__", PyEval_GetBuiltins());
        PyObject* done = PyRun_String(kSource, Py_file_input, dict, dict);
        if (!done)
            PyErr_Print();
        Py_XDECREF(done);
        return dict;
    }();
    return globals;
}

void RunLoop(benchmark::State& state, const char* viewName) {
    PyObject* globals = Namespace();
    PyObject* loop = PyDict_GetItemString(globals, "loop");
    PyObject* view = PyDict_GetItemString(globals, viewName);
    if (!loop || !view) {
        state.SkipWithError("script setup failed");
        return;
    }
    // The count object is made once and shared by every call, then released after the loop.
    PyObject* count = PyLong_FromLong(kCallsPerRun);
    for (auto _ : state) {
        PyObject* result = PyObject_CallFunctionObjArgs(loop, view, count, nullptr);
        if (!result) {
            PyErr_Print();
            state.SkipWithError("loop raised");
            break;
        }
        Py_DECREF(result);
    }
    Py_DECREF(count);
    // For example, 50 iterations report 50,000 items, so the rate shown is per getter call.
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

void BM_PlainPythonGetter(benchmark::State& state) {
    RunLoop(state, "plain");
}
void BM_GeneratedGetter(benchmark::State& state) {
    RunLoop(state, "generated");
}
} // namespace

BENCHMARK(BM_PlainPythonGetter);
BENCHMARK(BM_GeneratedGetter);
