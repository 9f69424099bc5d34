/*
 * Feeds the manager status view: seven logger counters in a fixed slot order, the logger's last
 * error text and time, its error reset, and the XML cache count. Debug commands are passed to the
 * client loader as kind 1, which RunScript runs as script text after the first line. One
 * function-local instance serves every caller.
 */
#include "GameLogic/Logic/ManagerStatus.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "GameLogic/Server/StartupLibraries.h"
#include "Platform/Interfaces/ILogger.h"
#include "ShareDefine/Binding/QuillogProxy.h"

namespace {
// A null text from the logger becomes an empty string, since a std::string cannot be built from
// null.
std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

class RealManagerStatusSources final : public IManagerStatusSources {
public:
    void GetLogCounters(uint8_t (&counters)[LogCounterCount]) override {
        ILogger* log = GetLog();
        counters[0] = log->GetNoticeCounter();
        counters[1] = log->GetWarningCounter();
        counters[2] = log->GetErrorCounter();
        counters[3] = log->GetFatalCounter();
        counters[4] = log->GetMaskedCounter();
        counters[5] = log->GetScriptMessageCounter();
        counters[6] = log->GetWriteFailureCounter();
    }
    std::string GetLogStatusText1() override { return Text(GetLog()->GetLastErrorText()); }
    std::string GetLogStatusText2() override { return Text(GetLog()->GetLastErrorTimeText()); }
    void ResetLogErrorState() override { GetLog()->ResetErrorState(); }
    int GetXMLCount() override { return StartupLibraries::XMLCacheCount(); }
    void AddDebugCommand(const std::string& text) override { GetClientScriptLoader()->AddDebugCommand(text, 1); }
};
} // namespace

namespace StartupLibraries {
IManagerStatusSources& ManagerStatusSources() {
    static RealManagerStatusSources sources;
    return sources;
}
} // namespace StartupLibraries
