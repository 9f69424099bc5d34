/*
 * Tests the wrappers CPyObj, CPyDictObj and CPyListObj. The cases cover reading a script's nested
 * result, the exact exception messages for wrong types, missing keys and bad indexes, and the
 * refusal of non-dictionaries by a dictionary wrapper. A final case checks that every reference a
 * wrapper takes is given back when it leaves scope. Each test calls TestHost first, so the
 * interpreter is running before any Python object is made.
 */
#include "GameLogic/PythonHost/PyObj.h"
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "Platform/Exception.h"
#include "tests/PythonHost/HostTestSupport.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Runs the action and returns the message of the Exception it throws, or a marker text when
// nothing is thrown, so an expected throw that never happens shows up as a plain mismatch.
std::string ThrownMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "<nothing thrown>";
}
} // namespace

TEST(PyObj, ReadsADictionaryOfListsOfTextsFromAScript) {
    TestHost();
    PyObject* result = TestHost()->CallFunction(TestScript("PacketHandlers.py"), "ItemData", nullptr);
    ASSERT_NE(result, nullptr);
    CPyDictObj data;
    // The wrapper must hold its own reference, since the call's result is released on the next
    // line and the data is still read afterwards.
    data = result;
    Py_DECREF(result);

    ASSERT_TRUE(data.Contains("Name"));
    EXPECT_FALSE(data.Contains("Price"));
    CPyListObj names(data["Name"]);
    ASSERT_EQ(names.Size(), 2);
    EXPECT_EQ(names[0].AsString(), "\xB1\xA6\xBD\xA3"); // "宝剑" in GB2312
    EXPECT_EQ(names[1].AsString(), "Sword");
    CPyListObj keys = data.Keys();
    ASSERT_EQ(keys.Size(), 2);
    EXPECT_EQ(keys[1].AsString(), "Count");
}

TEST(PyObj, WrongShapesThrowTheOperationsMessages) {
    TestHost();
    CPyObj empty;
    PyObject* number = PyLong_FromLong(7);
    CPyObj wrappedNumber(number);
    Py_DECREF(number);
    CPyDictObj dict;
    PyObject* list = Py_BuildValue("[ss]", "a", "b");
    CPyListObj wrappedList(list);
    Py_DECREF(list);

    // Each row pairs an action with the full message it must throw; What names the row when a
    // check fails.
    const struct {
        const char* What;
        std::function<void()> Action;
        std::string Message;
    } cases[] = {
        {"empty AsString", [&] { empty.AsString(); },
         "CPyObj::AsString() exception [can not conver a <null> to a String Type]"},
        {"int AsString", [&] { wrappedNumber.AsString(); },
         "CPyObj::AsString() exception [can not conver a int to a String Type]"},
        {"missing key", [&] { dict["Gone"]; }, "CPyDictObj::operator[] exception [can't find \"Gone\" In Dict(dict)]"},
        {"index at size", [&] { wrappedList[2]; }, "CPyListObj::operator[] exception [out of range 2 In Dict(list)]"},
        {"index -1", [&] { wrappedList[-1]; }, "CPyListObj::operator[] exception [out of range -1 In Dict(list)]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThrownMessage(c.Action), c.Message) << c.What;
        // After each throw no Python error may stay set, so a failed operation must not leak its
        // error into later calls.
        EXPECT_FALSE(PyErr_Occurred()) << c.What;
    }
}

TEST(PyObj, ADictionaryOnlyTakesDictionaries) {
    TestHost();
    CPyDictObj dict;
    // The dictionary's own object before the assignments: neither a list nor null may replace it.
    PyObject* before = dict.Get();
    PyObject* list = PyList_New(0);
    dict = list;
    EXPECT_EQ(dict.Get(), before);
    dict = nullptr;
    EXPECT_EQ(dict.Get(), before);
    Py_DECREF(list);
}

TEST(PyObj, WrappersGiveBackEveryReference) {
    TestHost();
    PyObject* value = PyList_New(0);
    PyObject* key = MakePyText("Key");
    // Reference counts before the scope; inside it the dictionary, the copies and the key list all
    // hold extra references to these objects.
    const Py_ssize_t valueCount = Py_REFCNT(value), keyCount = Py_REFCNT(key);
    {
        CPyDictObj dict;
        ASSERT_EQ(PyDict_SetItem(dict.Get(), key, value), 0);
        CPyObj copy = dict["Key"];
        CPyObj another(copy);
        another = copy;
        CPyListObj keys = dict.Keys();
        EXPECT_EQ(keys.Size(), 1);
        EXPECT_GT(Py_REFCNT(value), valueCount);
    }
    // Once the scope ends every wrapper has released what it took, so both counts return exactly
    // to their starting values.
    EXPECT_EQ(Py_REFCNT(value), valueCount);
    EXPECT_EQ(Py_REFCNT(key), keyCount);
    Py_DECREF(value);
    Py_DECREF(key);
}
