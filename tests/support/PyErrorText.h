/*
 * Fetches and normalizes the pending error, then has Python's traceback module format it and joins
 * the lines into one string; if importing, formatting or joining fails, the exception value's own
 * text is used instead.
 */
#pragma once
// The pending Python error of a test's script case, with its traceback, as one text; clears it.
#include "GameLogic/PythonHost/PyText.h"

#include <Python.h>

#include <string>

inline std::string PendingPyErrorText() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    // Kept when no error was pending.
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
    // The import and calls above can raise errors of their own; this drops them too.
    PyErr_Clear();
    return text;
}
