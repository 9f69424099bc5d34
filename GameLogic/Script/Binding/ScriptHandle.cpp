/*
 * Builds and reads the capsule handles of game objects. MakeScriptHandle pins the object's anchor
 * with one reference, and the capsule's destructor ReleaseHandle gives that reference back.
 * ReadScriptHandle returns the anchor and the object without checking whether the anchor is still
 * live.
 */
#include "GameLogic/Script/Binding/ScriptHandle.h"

namespace {
void ReleaseHandle(PyObject* capsule) {
    auto* anchor = static_cast<ScriptAnchor*>(PyCapsule_GetPointer(capsule, PyCapsule_GetName(capsule)));
    if (anchor)
        ScriptTarget::Release(anchor);
}
} // namespace

PyObject* MakeScriptHandle(const char* type, void* object, ScriptTarget* target) {
    if (!object || !target)
        Py_RETURN_NONE;
    ScriptAnchor* anchor = target->Anchor();
    // The anchor is the capsule pointer and the object is its context. The reference is taken only
    // once the capsule exists, and a failed context decref runs ReleaseHandle, which returns it.
    PyObject* handle = PyCapsule_New(anchor, type, ReleaseHandle);
    if (!handle)
        return nullptr;
    ScriptTarget::AddRef(anchor);
    if (PyCapsule_SetContext(handle, object) != 0) {
        Py_DECREF(handle);
        return nullptr;
    }
    return handle;
}

bool ReadScriptHandle(PyObject* input, const char* type, void** object, ScriptAnchor** anchor) {
    *object = nullptr;
    *anchor = nullptr;
    if (input == Py_None)
        return true;
    if (!PyCapsule_IsValid(input, type))
        return false;
    *anchor = static_cast<ScriptAnchor*>(PyCapsule_GetPointer(input, type));
    *object = PyCapsule_GetContext(input);
    return true;
}

bool IsScriptHandle(PyObject* input, const char* type) {
    return input == Py_None || PyCapsule_IsValid(input, type);
}
