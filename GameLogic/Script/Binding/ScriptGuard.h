#pragma once

// Thrown by a view whose object is gone or whose check failed. It carries nothing: the log line
// written before the throw is the only record of which check failed.
struct tagPythonExceptionType {
    int Reserved = 0;
};

// Records the call in progress for crash and script-error reports.
void RecordScriptCall(const char* name);

// Logs "assert fail: (<condition>)" at the error level and throws tagPythonExceptionType.
[[noreturn]] void ScriptAssertFail(const char* condition);

// Sets the script error for the exception being handled: RuntimeError(0) whatever was thrown.
// Every generated wrapper calls this one function from its catch clause.
void TranslateScriptException() noexcept;

// The prologue of a view method: record "Class::Method", then check. The condition's source text
// is what the log line shows, so write it as the check names it ("m_Instance", "curGameWorld").
#define IPY_CHECK(condition)                                                                                 \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ScriptAssertFail(#condition);                                                                    \
    } while (0)

#define IPY_GUARD(callName, condition)                                                                       \
    do {                                                                                                     \
        RecordScriptCall(callName);                                                                          \
        IPY_CHECK(condition);                                                                                \
    } while (0)

// A script's None text reaches the native code as an empty text, never as a null pointer.
inline const char* ScriptText(const char* text) {
    return text ? text : "";
}
