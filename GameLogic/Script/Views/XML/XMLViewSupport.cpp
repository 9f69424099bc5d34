/*
 * Writes a caught DOM failure to the server log, tagged with the calling thread's kernel id, at
 * the error level or the warning level.
 */
#include "GameLogic/Script/Views/XML/XMLViewSupport.h"

#include "GameLogic/Script/Views/XML/XMLDom.h"
#include "Platform/ServerLog.h"

#include <unistd.h>

void LogDomFailure(const XMLDomError& error, bool warning) {
    const int thread = static_cast<int>(gettid());
    if (warning)
        LogWarning("Thread ID : %d Error : %s", thread, error.what());
    else
        LogError("Thread ID : %d Error : %s", thread, error.what());
}
