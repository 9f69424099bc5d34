/*
 * Drives the host's Python tracing in two ways. StartTrace and StopTrace record every call, line
 * and return event outside excluded files. SetTrace follows one named function behind a begin
 * banner. Scripts are loaded and called through the shared test host. The kept trace lines, the
 * callback's copy and the full trace output are then checked against expected event lines.
 */
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "tests/PythonHost/HostTestSupport.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// True only for a whole-line match, while CountWith below matches any fragment inside a line.
bool Contains(const TextList& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int CountWith(const TextList& lines, const std::string& fragment) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

// Drops the call's result reference; Py_XDECREF does nothing on a null result.
void Call(const std::string& file, const std::string& function, PyObject* args = nullptr) {
    PyObject* result = TestHost()->CallFunctionAndRelease(TestScript(file), function, args);
    Py_XDECREF(result);
}
} // namespace

TEST(PythonTrace, TheAllEventsTraceWritesEventLinesAndSkipsExcludedFiles) {
    CPythonScriptEx* host = TestHost();
    TextList seen;
    host->OnTraceLine = [&](const std::string& line) { seen.push_back(line); };
    // The exclusion is given in another case than the file's path. The zero count of Inner.py
    // lines below therefore shows the exclusion matches whatever the case.
    host->AddTraceExclusion("sub/INNER.py");
    // Imported first: an import's own events would push the lines looked for out of the 201 kept.
    host->LoadFromFile(TestScript("Traced.py"));
    host->LoadFromFile(TestScript("sub/Inner.py"));
    host->StartTrace();
    EXPECT_TRUE(host->GetTraceState());
    Call("Traced.py", "Outer");
    Call("sub/Inner.py", "Where");
    host->StopTrace();
    EXPECT_FALSE(host->GetTraceState());
    Call("Traced.py", "Outer");
    host->OnTraceLine = nullptr;

    const TextList& lines = host->GetTraceLines();
    for (const char* expected : {"[Traced.py, #4](Outer) PyTrace_CALL ", "[Traced.py, #5](Outer) PyTrace_LINE ",
                                 "[Traced.py, #10](Inner) PyTrace_LINE ",
                                 "[Traced.py, #10](Inner) PyTrace_RETURN ->Value = 6",
                                 "[Traced.py, #6](Outer) PyTrace_RETURN ->Value = 6"})
        EXPECT_TRUE(Contains(lines, expected)) << expected;
    EXPECT_EQ(CountWith(lines, "Inner.py"), 0);
    // Every stored line went to the callback first (the store keeps only the last 201).
    ASSERT_GE(seen.size(), lines.size());
    // The kept lines must equal the last lines.size() lines the callback saw, in the same order.
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), seen.end() - static_cast<long>(lines.size())));
    // Stopped: the second call of Outer added nothing.
    EXPECT_EQ(CountWith(lines, "(Outer) PyTrace_CALL"), 1);
}

TEST(PythonTrace, SetTraceFollowsOneFunctionWithABeginBanner) {
    CPythonScriptEx* host = TestHost();
    const std::string path = TestScript("Traced.py");
    size_t before = host->GetTraceOutput().size();
    // Arms a trace for one function without turning the trace state on.
    host->SetTrace(path, "Inner");
    EXPECT_FALSE(host->GetTraceState());
    Call("Traced.py", "Outer"); // the current function is Outer: nothing is written
    EXPECT_EQ(host->GetTraceOutput().size(), before);

    Call("Traced.py", "Inner", Py_BuildValue("(i)", 2));
    host->StopTrace();
    Call("Traced.py", "Inner", Py_BuildValue("(i)", 2));
    // Only the lines these calls wrote are kept here, since the output also holds lines from
    // earlier tests.
    TextList added(host->GetTraceOutput().begin() + static_cast<long>(before), host->GetTraceOutput().end());
    ASSERT_GE(added.size(), 4u);
    EXPECT_EQ(added[0], "");
    EXPECT_EQ(added[1], "//////////////////" + path + ", Inner begin");
    EXPECT_EQ(added[2], "");
    EXPECT_EQ(added[3], "[Traced.py, #9](Inner) PyTrace_CALL ");
    // The call after StopTrace wrote nothing, so the last line is still the return of the first
    // Inner call.
    EXPECT_EQ(added.back(), "[Traced.py, #10](Inner) PyTrace_RETURN ->Value = 6");

    size_t messages = host->GetMessages().size();
    // An unknown function is refused with a message and starts no trace.
    host->SetTrace(path, "Missing");
    ASSERT_GT(host->GetMessages().size(), messages);
    EXPECT_NE(host->GetMessages().back().find("SetTrace Function : Missing Fail : NoError Or Unknown"),
              std::string::npos);
}
