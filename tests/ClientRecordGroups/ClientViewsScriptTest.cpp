/*
 * Drives the Python test module client_record_cases against records filled by the packet parser.
 * The suite fixture registers the script interface once, puts the test folder first on sys.path
 * and imports the module. Each test then feeds packets through PythonPacketParse and calls module
 * functions that read the resulting views. Python errors become gtest failures that show the
 * exception type name and message.
 */
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "ShareDefine/ClientRecords/PythonPacketParse.h"
#include "tests/ClientRecordGroups/PacketCase.h"
#include "tests/support/LogCapture.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/PythonLeakSuppressions.h"

namespace {
class ClientViewsScript : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPythonScriptEx* engine = CPythonScriptEx::GetInstance();
        ASSERT_TRUE(engine->IsReady());
        RegPythonInterface(engine);
        // The folder is inserted at the front so this module is found before any other of the same
        // name. The list takes its own reference, so ours is dropped.
        PyObject* folder = MakePyPath(CLIENT_RECORD_GROUPS_DIR);
        PyList_Insert(PySys_GetObject("path"), 0, folder);
        Py_DECREF(folder);
        s_Cases = PyImport_ImportModule("client_record_cases");
        ASSERT_NE(s_Cases, nullptr) << ErrorText();
    }
    static void TearDownTestSuite() { Py_CLEAR(s_Cases); }

    static std::string ErrorText() {
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        // Normalizing turns a lazily raised exception into an instance so its value can be
        // printed. With no pending error, all three stay null and the text is "(no error)".
        PyErr_NormalizeException(&type, &value, &traceback);
        std::string text = value ? PyObjectToText(value) : "(no error)";
        if (type) {
            PyObject* name = PyObject_GetAttrString(type, "__name__");
            text = (name ? PyObjectToText(name) : std::string("?")) + ": " + text;
            Py_XDECREF(name);
        }
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        PyErr_Clear();
        return text;
    }

    // Runs a case; its result (a new reference), or null with the failure recorded.
    static PyObject* Call(const char* function, PyObject* args = nullptr) {
        PyObject* callable = PyObject_GetAttrString(s_Cases, function);
        // A missing attribute leaves an error set, which ErrorText then reports and clears.
        PyObject* result = callable ? PyObject_CallObject(callable, args) : nullptr;
        Py_XDECREF(callable);
        if (!result)
            ADD_FAILURE() << function << ": " << ErrorText();
        return result;
    }
    // The case's checks run inside Python, so only success matters here. The result is released,
    // and a null result has already been recorded as a failure.
    static void Run(const char* function) { Py_XDECREF(Call(function)); }

    // Reads packets as the loader would before the script runs.
    static void Feed(const std::string& packet) {
        PythonPacketParse parse;
        // Every packet is fed as player index 1. A result other than 1 means the packet was
        // refused, and the failure message prints its bytes in hex.
        ASSERT_EQ(parse.OnRecvPacket(1, packet.data(), static_cast<int>(packet.size())), 1) << HexOf(packet);
    }
    static std::string HexOf(const std::string& bytes) {
        std::string out;
        for (unsigned char c : bytes)
            out += "0123456789ABCDEF"[c >> 4], out += "0123456789ABCDEF"[c & 15], out += ' ';
        return out;
    }

    static PyObject* s_Cases;
};
PyObject* ClientViewsScript::s_Cases = nullptr;

std::string Named(std::string name, size_t n) {
    // Pads with zero bytes, or truncates, to exactly n bytes, so Named("bob", 33) fills a 33-byte
    // name field.
    name.resize(n, '\0');
    return name;
}
} // namespace

TEST_F(ClientViewsScript, ModuleExposesEveryViewWithItsGetters) {
    PyObject* args = Py_BuildValue("(s)", CLIENT_RECORD_GROUPS_DIR "/ExpectedViews.txt");
    PyObject* count = Call("exposed_views", args);
    Py_DECREF(args);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(PyLong_AsLong(count), 332);
    Py_DECREF(count);

    PyObject* totals = Call("module_totals");
    ASSERT_NE(totals, nullptr);
    int views = 0, functions = 0;
    ASSERT_TRUE(PyArg_ParseTuple(totals, "ii", &views, &functions));
    Py_DECREF(totals);
    EXPECT_EQ(views, 368); // 367 packets and the shop's nested item
    EXPECT_EQ(functions, 368);
    Run("header_only_view");
}

TEST_F(ClientViewsScript, ScriptsReadTheFieldsOfTheLastPacket) {
    // Each Feed fills the record its packet targets. Packets for different records can be fed
    // before one Run, and the script then reads all of them.
    Feed(Hex("02 06 05 02 41 42 03 00 43 44 45"));
    Run("talk_fields");
    Feed(Hex("03 FE 05 00 41 00 42 00 43"));
    Feed(Hex("18 01 03 00 41 00 42"));
    Feed(Hex("08 02 03 41 00 42"));
    Run("whole_and_zero_texts");
    Feed(Hex("0A 04 01 FF FF FF FF 02 00 00 00 03 00 00 00 04 00 00 00"));
    Feed(Hex("0A 01 FF FF FF FF"));
    Run("widths_and_signs");
}

TEST_F(ClientViewsScript, ListsThroughTheirViews) {
    Feed(Hex("14 01") + Named("stall", 51) + Hex("04 02") +
         Hex("03 FF FF FF FF 01 00 00 00 00 00 00 00 00 00 00 80") +
         Hex("09 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00"));
    Run("shop_items");
    Feed(Hex("12 02") + Named("bob", 33) + Named("hi", 21) + Hex("00 00 09 00 00 00 01 02 07 FF"));
    Feed(Hex("19 09 02 05 00 00 00 FF FF FF FF"));
    Run("list_values");

    LogCapture log;
    // Each kind asks the script to index past a list, and the function answers True when that
    // raised. Each out-of-range access also logs one "assert fail", which gives the count of 3
    // below.
    for (const char* kind : {"shop", "mail", "label"}) {
        PyObject* args = Py_BuildValue("(s)", kind);
        PyObject* raised = Call("index_outside_the_list", args);
        Py_DECREF(args);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised, Py_True) << kind;
        Py_DECREF(raised);
    }
    EXPECT_EQ(log.Count("assert fail"), 3);
}
