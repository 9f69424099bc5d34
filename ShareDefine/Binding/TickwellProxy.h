#pragma once
#include "Platform/Interfaces/ITickwell.h"

#include <cstdint>
#include <string>

// Loads the timer library and binds its fifteen exports; only when all are bound are the timer
// groups read from iniPath and the script hook set. A failure is reported and the server runs on
// without timers (every forwarder below then does nothing or answers its default).
bool LoadTickwell(const std::string& iniPath, TickwellPyRunFunc hook, void* hookContext);
bool IsTickwellBound();

void TickwellMgr_Process(uint32_t tick);
void TickwellMgr_Stop();
void Tickwell_RegPyTimer(const char* name, int interval, const char* scriptFile, const char* funcName, int param,
                         int lifeCycle = -1, bool startNow = false);
void Tickwell_Start(const char* name, int delay);
void Tickwell_Stop(const char* name);
void Tickwell_Delete(const char* name);
int Tickwell_GetTimerLeftTime(const char* name);  // -1 while unbound
int Tickwell_GetTimerLivecycle(const char* name); // -1 while unbound
void Tickwell_SetTmpTimeCorrect(const char* name, int correction);
int Tickwell_GetTmpTimeCorrect(const char* name); // 0 while unbound
// The console's timer view: rows of text handed to func on every refresh.
void TickwellView_Init(TickwellViewFunc func, void* context);
void TickwellView_Refresh();
void TickwellView_Release();
