#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"

#include <Python.h>

// The opaque game-object handles scripts get from GetInstance() and hand back to SetInstance(): a
// capsule named by the handle type ("Team") that holds a reference on the object's anchor, with the
// object itself beside it. The anchor, not the address, decides whether the handle still names its
// object, so a handle kept past a clear, a pool reuse or a free names nothing, whatever lives at that
// address now. The IPY_HANDLE typemaps (IPY_Common.swg) are the only users.

// A new handle of the object, or None for null; null with a Python error when out of memory.
PyObject* MakeScriptHandle(const char* type, void* object, ScriptTarget* target);
// None gives a null object and anchor, a handle of this type its object and anchor (expired or not);
// anything else is false.
bool ReadScriptHandle(PyObject* input, const char* type, void** object, ScriptAnchor** anchor);
bool IsScriptHandle(PyObject* input, const char* type);
