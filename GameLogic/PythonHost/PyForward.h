#pragma once

// The interpreter's object types, declared as Python.h declares them, so headers that only pass
// objects around need not pull in the interpreter's headers.
typedef struct _object PyObject;
typedef struct _frame PyFrameObject;
typedef PyObject* (*PyCFunction)(PyObject*, PyObject*);
