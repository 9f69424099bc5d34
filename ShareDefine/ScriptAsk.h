#pragma once
#include <cstdint>
#include <string>

// One queued script call. Asks live in one process-wide pool and are never freed while the server runs.
struct tagScriptAsk {
    uint8_t IsUsed = 0;
    std::string ScriptName;
    std::string FuncName;
    int32_t ID = -1;
    int32_t Value = 0;
    std::string Data; // the whole packet (its command head included) or a command text

    // The fields a queue pop hands to its caller (the in-use flag stays with the pooled ask).
    void CopyTo(tagScriptAsk& target) const {
        target.ScriptName = ScriptName;
        target.FuncName = FuncName;
        target.ID = ID;
        target.Value = Value;
        target.Data = Data;
    }

    static tagScriptAsk* GetAsk();
    static void Free(tagScriptAsk* ask);
    // The pool's counts, for the console and tests.
    static int PoolCount();
    static int PoolEmptyCount();
};
