// A timer library that stops after its first five exports.
#include <cstdint>

extern "C" {
int TickwellMgr_CreateTimerGroupFromIni(const char*) { return 0; }
void SetPyRunFuncFunc(void*, void*) {}
void TickwellMgr_Process(uint32_t) {}
void TickwellMgr_Stop() {}
void Tickwell_RegPyTimer(const char*, int, const char*, const char*, int, int, bool) {}
}
