#pragma once
#include <cstdint>
#include <string>

struct tagIniScript;

// One queued script call. Asks live in one process-wide pool and are never freed while the server runs.
struct tagScriptAsk {
    uint8_t IsUsed = 0;
    std::string ScriptName;
    std::string FuncName;
    int32_t ID = -1;
    int32_t Value = 0;
    std::string Data; // the whole packet (its command head included) or a command text
    // The registration entry that runs it, while the registrations of that load stand (ScriptLoader).
    tagIniScript* Script = nullptr;
    uint32_t Registration = 0;
    // Runs even after its function failed: a player's packet or event, or a call that leads to a save,
    // must not be lost to another player's failure.
    bool RunsPastErrors = false;
    // The id of the player a player's packet or event was queued for (0: no player's): the pool index
    // alone would run it on whoever holds the entry by then.
    int32_t Owner = 0;

    // The fields a queue pop hands to its caller (the in-use flag stays with the pooled ask). The texts
    // are swapped, not copied: the pooled ask takes the caller's old buffers for its next use.
    void MoveTo(tagScriptAsk& target) {
        target.ScriptName.swap(ScriptName);
        target.FuncName.swap(FuncName);
        target.ID = ID;
        target.Value = Value;
        target.Data.swap(Data);
        target.Script = Script;
        target.Registration = Registration;
        target.RunsPastErrors = RunsPastErrors;
        target.Owner = Owner;
    }

    static tagScriptAsk* GetAsk();
    static void Free(tagScriptAsk* ask);
    // The pool's counts, for the console and tests.
    static int PoolCount();
    static int PoolEmptyCount();
};
