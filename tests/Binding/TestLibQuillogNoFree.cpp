// A logging library without its Log_Free export.
extern "C" void* GetLog() { return nullptr; }
