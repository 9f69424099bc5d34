#pragma once
#include "GameLogic/PythonHost/PythonScript.h"

// The process-wide interpreter host: created on first use, it lives until the process ends.
class CPythonScriptEx : public CPythonScript {
public:
    static CPythonScriptEx* GetInstance();
    ~CPythonScriptEx() override;

    // Sets the module search path over the script folder; only the first call has an effect.
    void SetScriptPath(const std::string& root);

    // The all-events trace of the console.
    void StartTrace();
    void StopTrace();
    bool GetTraceState() const { return m_TraceState; }

private:
    CPythonScriptEx() = default;
};
