/*
 * Shared helpers for the Python host tests. A log capture also keeps the script-message channel's
 * lines. File helpers copy and write script trees. A host is built lazily with its search path
 * over a private copy of the fixture scripts in a temporary folder. TestHost relies on
 * TestScriptRoot, which makes the temporary folder, then copies the fixtures, adds extra folders
 * and a module named like its folder, and sets the search path once per process. MainLong reads
 * the integer globals that RunString leaves in __main__.
 */
#include "tests/PythonHost/HostTestSupport.h"

#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "tests/support/TempDir.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <filesystem>
#include <fstream>

void ScriptLogCapture::ScriptMessage(int channel, const std::string& text) {
    // The same mutex is held by ScriptLines and CountScript, so neither reads the vector while a
    // line is being appended; a message "x" on channel 0 is stored as "0:x".
    std::lock_guard<std::mutex> lock(m_ScriptMutex);
    m_ScriptLines.push_back(std::to_string(channel) + ":" + text);
}

std::vector<std::string> ScriptLogCapture::ScriptLines() const {
    std::lock_guard<std::mutex> lock(m_ScriptMutex);
    // Returns a copy made under the lock, so the caller can go through it while new messages keep
    // arriving.
    return m_ScriptLines;
}

int ScriptLogCapture::CountScript(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(m_ScriptMutex);
    int n = 0;
    for (const std::string& line : m_ScriptLines)
        n += line.find(fragment) != std::string::npos;
    return n;
}

std::string FixtureScriptFolder() { return TestDataDir() + "/scripts/Script"; }

void CopyTree(const std::string& from, const std::string& to) {
    // The target is created first so the copy has a folder to go into; overwrite_existing lets a
    // second copy over the same tree replace files instead of failing.
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void WriteText(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The file is truncated and written in binary, so it is replaced whole and bytes that are not
    // valid UTF-8 are written unchanged.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}

const std::string& TestScriptRoot() {
    // Built before the host, so removed only after the host has finalised the interpreter.
    static TempDir dir;
    // Function-local statics give one root per process; the first call fixes the folder that every
    // test shares.
    static const std::string root = dir.Path() + "/Script";
    return root;
}

std::string TestScript(const std::string& name) { return TestScriptRoot() + "/" + name; }

CPythonScriptEx* TestHost() {
    // The lambda runs only on the first call, so the copy and the extra folders are made once and
    // later tests see whatever earlier tests wrote into the tree.
    static CPythonScriptEx* host = [] {
        CopyTree(FixtureScriptFolder(), TestScriptRoot());
        // Folders the search path must leave out, and a module named like its folder.
        std::filesystem::create_directories(TestScriptRoot() + "/__pycache__");
        std::filesystem::create_directories(TestScriptRoot() + "/sub/__pycache__");
        WriteText(TestScriptRoot() + "/Dup/Dup.py", "def Name():\n    return 'dup'\n");
        CPythonScriptEx* h = CPythonScriptEx::GetInstance();
        // The search path is set only after the tree is complete, because the sub-folders present
        // at that moment are what the path takes in.
        h->SetScriptPath(TestScriptRoot() + "/");
        return h;
    }();
    return host;
}

long MainLong(const std::string& name) {
    PyObject* mainModule = PyImport_AddModule("__main__");
    PyObject* value = mainModule ? PyDict_GetItemString(PyModule_GetDict(mainModule), name.c_str()) : nullptr;
    // A missing __main__, a missing name or a non-int value all give -999999; PyDict_GetItemString
    // gives a borrowed reference, so nothing is released here.
    if (!value || !PyLong_Check(value))
        return -999999;
    return PyLong_AsLong(value);
}
