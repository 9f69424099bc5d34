/*
 * Implements the owning wrappers over interpreter objects. Each wrapper holds one reference: it
 * adds one when it copies or borrows a pointer, and drops it in the destructor. The dictionary and
 * list accessors look items up through the interpreter's API and clear any Python error they
 * raise. A miss or a wrong type then becomes an Exception naming the operation and the object's
 * type. Keys cross through MakePyText, so they follow the game text rule.
 */
#include "GameLogic/PythonHost/PyObj.h"

#include "GameLogic/PythonHost/PyText.h"
#include "Platform/Exception.h"
#include "ShareDefine/TextHelpers.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

CPyObj::CPyObj(PyObject* object) : m_Object(object) { Py_XINCREF(m_Object); }

CPyObj::CPyObj(const CPyObj& other) : m_Object(other.m_Object) { Py_XINCREF(m_Object); }

// The new reference is added before Py_XSETREF stores it and releases the old one. This keeps the
// wrapper valid if that release runs a destructor that reaches back into it.
CPyObj& CPyObj::operator=(const CPyObj& other) {
    if (this != &other) {
        Py_XINCREF(other.m_Object);
        Py_XSETREF(m_Object, other.m_Object);
    }
    return *this;
}

CPyObj::~CPyObj() { Py_XDECREF(m_Object); }

const char* CPyObj::TypeName() const { return m_Object ? Py_TYPE(m_Object)->tp_name : "<null>"; }

// Accepts str and bytes, including subclasses, by their type flags. ReadPyText turns them into
// bytes, and c_str() cuts the result at its first NUL. A failed encoding has its Python error
// cleared and then throws, like any other type.
std::string CPyObj::AsString() const {
    std::string text;
    if (m_Object && (PyType_HasFeature(Py_TYPE(m_Object), Py_TPFLAGS_UNICODE_SUBCLASS) ||
                     PyType_HasFeature(Py_TYPE(m_Object), Py_TPFLAGS_BYTES_SUBCLASS))) {
        if (ReadPyText(m_Object, text))
            return text.c_str();
        PyErr_Clear();
    }
    throw Exception(FormatText("CPyObj::AsString() exception [can not conver a %s to a String Type]", TypeName()));
}

// PyDict_New returns a new reference, so the TakeOver constructor stores it without adding one. If
// creation fails, the wrapper holds null.
CPyDictObj::CPyDictObj() : CPyObj(PyDict_New(), TakeOver{}) {}

CPyDictObj& CPyDictObj::operator=(PyObject* object) {
    if (object && PyType_HasFeature(Py_TYPE(object), Py_TPFLAGS_DICT_SUBCLASS)) {
        Py_INCREF(object);
        Py_XSETREF(m_Object, object);
    }
    return *this;
}

// A failed key conversion or lookup gives -1. That error is cleared and the key counts as absent,
// so no Python error is left pending.
bool CPyDictObj::Contains(const std::string& key) const {
    if (!m_Object)
        return false;
    PyObject* keyObject = MakePyText(key);
    int answer = keyObject ? PyDict_Contains(m_Object, keyObject) : -1;
    Py_XDECREF(keyObject);
    if (answer < 0)
        PyErr_Clear();
    return answer == 1;
}

// The key is looked up twice, in Contains and again here. The value is borrowed from the
// dictionary, and CPyObj(value) takes its own reference, so the result stays valid after the
// dictionary changes.
CPyObj CPyDictObj::operator[](const std::string& key) const {
    PyObject* value = nullptr; // borrowed
    if (Contains(key)) {
        PyObject* keyObject = MakePyText(key);
        value = keyObject ? PyDict_GetItemWithError(m_Object, keyObject) : nullptr;
        Py_XDECREF(keyObject);
        if (!value)
            PyErr_Clear();
    }
    if (!value)
        throw Exception(FormatText("CPyDictObj::operator[] exception [can't find \"%s\" In Dict(%s)]", key.c_str(),
                                   TypeName()));
    return CPyObj(value);
}

// PyDict_Keys returns a new list reference, which is taken over without adding one. On a null
// wrapper or a failure the list wrapper holds null, and its Size is then -1.
CPyListObj CPyDictObj::Keys() const {
    PyObject* keys = m_Object ? PyDict_Keys(m_Object) : nullptr;
    if (!keys)
        PyErr_Clear();
    return CPyListObj(keys, TakeOver{});
}

CPyListObj::CPyListObj(PyObject* object) : CPyObj(object) {}

CPyListObj::CPyListObj(const CPyObj& other) : CPyObj(other) {}

// -1 marks a null wrapper or a non-list. PyList_Size fails on a non-list with an error that is
// cleared here.
int32_t CPyListObj::Size() const {
    Py_ssize_t size = m_Object ? PyList_Size(m_Object) : -1;
    if (size < 0)
        PyErr_Clear();
    return static_cast<int32_t>(size);
}

// For a null or non-list wrapper Size is -1, so no index passes the range check and the call
// throws.
CPyObj CPyListObj::operator[](int32_t index) const {
    PyObject* item = nullptr;
    if (index < Size()) {
        item = PyList_GetItem(m_Object, index); // borrowed; a negative index sets IndexError
        if (!item)
            PyErr_Clear();
    }
    if (!item)
        throw Exception(
            FormatText("CPyListObj::operator[] exception [out of range %i In Dict(%s)]", index, TypeName()));
    return CPyObj(item);
}
