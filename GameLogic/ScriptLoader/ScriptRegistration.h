#pragma once
#include <cstdint>
#include <string>

struct ScriptCallSite;

// One packet registration of the 255 x 255 table.
struct tagPyMemIni {
    uint8_t IsRegistered = 0;
    struct tagIniScript* Script = nullptr; // the registration entry the ask's run finds
    std::string ScriptName;
    std::string FuncName;
    std::string Writer;
    std::string Releaser;
};

// One registration entry: a packet handler or a named script class, with its run statistics.
struct tagIniScript {
    std::string Name;       // the section name
    std::string ScriptName; // the script folder and the section's ScriptName
    std::string Writer;
    std::string Releaser;
    int32_t RegisterPackCount = 0;
    int32_t RegType = 0; // 0 packet handler, anything else a script class
    std::string LastRunText;
    // What LastRunText was made of, so an unchanged text is not made again.
    int32_t LastRunCount = 0;
    const char* LastRunLabel = nullptr;
    std::string ClassName;
    std::string FuncName;
    double LastRunTime = 0;  // milliseconds
    double TotalRunTime = 0; // milliseconds
    bool IsError = false;
    // The first call dropped for the error flag was logged; the next reload clears both.
    bool IsDropLogged = false;
    std::string ErrorText;
    bool IsTraced = false;
    int32_t RunCount = 0;
    // The script host's site for ScriptName and FuncName, once called.
    ScriptCallSite* CallSite = nullptr;
};
