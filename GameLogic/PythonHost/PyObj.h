#pragma once
#include "GameLogic/PythonHost/PyForward.h"

#include <cstdint>
#include <string>

// Owning wrappers of interpreter objects: each holds exactly one reference and gives it back when
// it goes out of scope. Wrong shapes and missing entries throw Exception naming the operation.
class CPyObj {
public:
    CPyObj() = default;
    explicit CPyObj(PyObject* object); // borrowed: takes a reference of its own
    CPyObj(const CPyObj& other);
    CPyObj& operator=(const CPyObj& other);
    virtual ~CPyObj();

    // The text of a str (by the game text rule) or bytes object, up to its first NUL.
    std::string AsString() const;
    PyObject* Get() const { return m_Object; }

protected:
    struct TakeOver {};
    CPyObj(PyObject* newReference, TakeOver) : m_Object(newReference) {}
    const char* TypeName() const;

    PyObject* m_Object = nullptr;
};

class CPyListObj;

class CPyDictObj : public CPyObj {
public:
    CPyDictObj(); // a new, empty dictionary
    // Holds the object when it is a dictionary; anything else leaves the wrapper as it was.
    CPyDictObj& operator=(PyObject* object);
    bool Contains(const std::string& key) const;
    CPyObj operator[](const std::string& key) const;
    CPyListObj Keys() const;
};

class CPyListObj : public CPyObj {
public:
    explicit CPyListObj(PyObject* object); // borrowed: takes a reference of its own
    CPyListObj(const CPyObj& other);
    int32_t Size() const;
    CPyObj operator[](int32_t index) const;

private:
    friend class CPyDictObj;
    CPyListObj(PyObject* newReference, TakeOver tag) : CPyObj(newReference, tag) {}
};
