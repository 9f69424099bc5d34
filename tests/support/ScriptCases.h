#pragma once
// Script cases of the tests: Python functions in a case module, run inside the embedded interpreter.

// The pending Python error, with its traceback, as one text; clears it.
#include "GameLogic/PythonHost/PyText.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <string>

inline std::string PendingPyErrorText() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    std::string text = "(no error)";
    if (type) {
        PyObject* module = PyImport_ImportModule("traceback");
        PyObject* lines = module
                              ? PyObject_CallMethod(module, "format_exception", "OOO", type,
                                                    value ? value : Py_None, traceback ? traceback : Py_None)
                              : nullptr;
        PyObject* empty = PyUnicode_FromString("");
        PyObject* joined = lines && empty ? PyUnicode_Join(empty, lines) : nullptr;
        text = joined ? PyObjectToText(joined) : PyObjectToText(value);
        Py_XDECREF(joined);
        Py_XDECREF(empty);
        Py_XDECREF(lines);
        Py_XDECREF(module);
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
    return text;
}

// The case module of a script test, imported from its folder (put first on the search path);
// null with a test failure when it does not import.
inline PyObject* ImportScriptCases(const char* folder, const char* module) {
    PyObject* path = MakePyPath(folder);
    PyList_Insert(PySys_GetObject("path"), 0, path);
    Py_DECREF(path);
    PyObject* cases = PyImport_ImportModule(module);
    EXPECT_NE(cases, nullptr) << module << "\n" << PendingPyErrorText();
    return cases;
}

// Runs one case function of the module; its Python error is the failure's text.
inline void RunScriptCase(PyObject* cases, const char* function) {
    ASSERT_NE(cases, nullptr);
    PyObject* result = PyObject_CallMethod(cases, function, nullptr);
    EXPECT_NE(result, nullptr) << function << "\n" << PendingPyErrorText();
    Py_XDECREF(result);
}

// The pending error is the script error of a failed check: RuntimeError whose only argument is 0.
// Clears it.
inline void ExpectRuntimeErrorZero() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    EXPECT_EQ(type, PyExc_RuntimeError);
    PyObject* args = value ? PyObject_GetAttrString(value, "args") : nullptr;
    EXPECT_TRUE(args && PyTuple_Size(args) == 1 && PyLong_Check(PyTuple_GetItem(args, 0)) &&
                PyLong_AsLong(PyTuple_GetItem(args, 0)) == 0)
        << (value ? PyObjectToText(value) : std::string("(no value)"));
    Py_XDECREF(args);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
}

