/*
 * Tests the conversion between game-text bytes and Python strings. The cases cover round trips
 * through a script with MakePyText and ReadPyText, strings that count as characters inside Python,
 * bytes objects passing unchanged, paths through the file-system codec, and source text converted
 * for the compiler. ThroughScript sends a text into a script function and reads the result back.
 * It clears any Python error, so a failure affects only its own case.
 */
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "tests/PythonHost/HostTestSupport.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

namespace {
const std::string kNiHao = "\xC4\xE3\xBA\xC3"; // "你好" in GB2312

// Every byte value from 0 to 255 once, in order, so the round trip also covers bytes that form no
// valid game text.
std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// Calls PacketHandlers.<function>(text) and reads the result back as a game text.
std::string ThroughScript(const std::string& function, const std::string& text, bool* ok) {
    // The "N" format hands MakePyText's new reference to the argument tuple, so no separate
    // release is needed.
    PyObject* result = TestHost()->CallFunctionAndRelease(TestScript("PacketHandlers.py"), function,
                                                          Py_BuildValue("(N)", MakePyText(text)));
    std::string out;
    *ok = result && ReadPyText(result, out);
    Py_XDECREF(result);
    // Cleared so an error raised by this case cannot show up in the next one.
    PyErr_Clear();
    return out;
}
} // namespace

TEST(PyText, GameTextsRoundTripThroughAScriptByteIdentical) {
    TestHost();
    const std::string cases[] = {
        "",
        "plain ascii",
        kNiHao,
        "name:" + kNiHao + "!",
        std::string("\x80\xFF\xC4", 3), // not GB2312 at all, ending in a lone lead byte
        std::string("a\0b", 3),
        AllBytes(),
    };
    for (const std::string& text : cases) {
        bool ok = false;
        // The length is printed because several texts hold bytes that do not print.
        EXPECT_EQ(ThroughScript("Echo", text, &ok), text) << "length " << text.size();
        EXPECT_TRUE(ok);
    }
}

TEST(PyText, ChineseReadsAsCharactersInTheScript) {
    TestHost();
    PyObject* greeting = MakePyText(kNiHao);
    ASSERT_NE(greeting, nullptr);
    // Two characters, not four bytes: the game text is decoded before the script sees it.
    EXPECT_EQ(PyUnicode_GetLength(greeting), 2);
    PyObject* same = TestHost()->CallFunctionAndRelease(TestScript("PacketHandlers.py"), "IsGreeting",
                                                        Py_BuildValue("(O)", greeting));
    // Compared by identity with Py_True, so only the bool True passes, not some other truthy
    // value.
    EXPECT_EQ(same, Py_True);
    Py_XDECREF(same);
    Py_DECREF(greeting);

    // A literal of the (UTF-8) script source comes back as GB2312 bytes.
    PyObject* literal = TestHost()->CallFunction(TestScript("PacketHandlers.py"), "Greeting", nullptr);
    std::string bytes;
    ASSERT_TRUE(ReadPyText(literal, bytes));
    EXPECT_EQ(bytes, kNiHao);
    Py_XDECREF(literal);
}

TEST(PyText, BytesPassUnchangedAndOtherObjectsAreRefused) {
    TestHost();
    PyObject* bytes = PyBytes_FromStringAndSize("\x01\x00\xFE", 3);
    std::string out;
    ASSERT_TRUE(ReadPyText(bytes, out));
    EXPECT_EQ(out, std::string("\x01\x00\xFE", 3));
    Py_DECREF(bytes);

    PyObject* number = PyLong_FromLong(12);
    EXPECT_FALSE(ReadPyText(number, out));
    // A refused object leaves a Python error set, cleared before the next check; PyObjectToText
    // formats any object and sets no error.
    EXPECT_TRUE(PyErr_Occurred());
    PyErr_Clear();
    EXPECT_EQ(PyObjectToText(number), "12");
    EXPECT_FALSE(PyErr_Occurred());
    Py_DECREF(number);
}

TEST(PyText, PathsUseTheFileSystemCodec) {
    TestHost();
    const std::string path = "/tmp/\xE4\xB8\xAD/\xC4\xE3"; // UTF-8 "中", then two GB2312 bytes
    PyObject* text = MakePyPath(path);
    std::string back;
    // The path mixes valid UTF-8 with bytes that are not, and both parts come back unchanged.
    ASSERT_TRUE(ReadPyPath(text, back));
    EXPECT_EQ(back, path);
    Py_DECREF(text);
}

TEST(PyText, SourceTextIsConvertedForTheCompiler) {
    TestHost();
    std::string utf8;
    ASSERT_TRUE(GameTextToSource("s = '" + kNiHao + "'", utf8));
    EXPECT_EQ(utf8, "s = '\xE4\xBD\xA0\xE5\xA5\xBD'");
    // A byte that is not valid game text makes the conversion fail and leaves a Python error,
    // cleared on the next line.
    EXPECT_FALSE(GameTextToSource("s = '\x80'", utf8));
    PyErr_Clear();
}
