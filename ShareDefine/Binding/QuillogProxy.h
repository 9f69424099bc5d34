#pragma once
#include "Platform/Interfaces/ILogger.h"

// The logging library, loaded on first use. A missing library or export shows the failure box and
// ends the process with exit code 1, so GetLog never answers null. Binding the logger installs the
// log sink that carries LogNotice/LogWarning/LogError to it.
ILogger* GetLog();
// Frees the process logger (window destruction); later lines go to standard error.
void Log_Free();
