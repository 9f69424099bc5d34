#pragma once
#include <string>
#include <vector>

// One timer of a timer group in "TickwellConfig.ini".
struct TickwellTimerDef {
    std::string Name;
    int Interval = 0;
    std::string ScriptFile;
    std::string FuncName;
    int Param = 0;
    int LifeCycle = -1;
};

struct TickwellGroupDef {
    std::string Name;
    bool Enabled = true;
    std::vector<TickwellTimerDef> Timers;
};

struct TickwellConfigResult {
    bool Readable = false;
    int BadLine = 0; // 1-based line of the first malformed line, 0 when none
    std::vector<TickwellGroupDef> Groups;
};

// Sections are groups, each other key a timer: Name=Interval,ScriptFile,FuncName[,Param[,LifeCycle]].
TickwellConfigResult ParseTickwellConfig(const std::string& text);
TickwellConfigResult ReadTickwellConfig(const std::string& path);
