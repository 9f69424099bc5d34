#pragma once
#include <array>
#include <cstdint>
#include <string>

// The operator tools of the console that act on the server: the query memo, the log-level switches,
// the reload of the settings and the typed packet of the debug page.
namespace ConsoleTools {
// The lines the query memo starts with.
const char* QueryMemoStart();

// Alt+8 on the query memo: true when the memo's whole text, trimmed of blanks and control
// characters, equals the access code. The code comes from the settings row; an empty code opens
// nothing.
bool IsAccessCode(const std::string& memoText, const std::string& accessCode);
// The query memo's Alt+8: the memo never receives the key; with the access code in the memo it
// answers Execute's other state, else the state it has.
struct AccessKeyAnswer {
    bool Consumed = false;
    bool ExecuteEnabled = false;
};
AccessKeyAnswer AccessKey(bool altEight, const std::string& memoText, const std::string& accessCode,
                          bool executeEnabled);
// The access code of the settings row ("ExecuteAccessCode"), empty when the row has none.
std::string AccessCodeSetting();

// Execute: the memo's text queued as an administrator command on the client loader's debug queue;
// it runs in the loader's next script frame.
void ExecuteQuery(const std::string& memoText);
// "查看": one of the debug script's dump functions queued on the same queue.
void WatchScriptResult(const std::string& command);

// "GetTestReport": the report saved as the file (lines ended by CR LF, the file replaced at once).
// An empty report is a failed one (the report's own log lines say why): no file is written then.
// Answers the text of the box the console shows.
std::string SaveTestReport(const std::string& report, const std::string& path);

// "TestEurekaLog": a test exception raised and caught here, logged with its call stack. The server
// and its players go on. Answers the text of the box the console shows.
std::string RaiseTestException();

// Item i ticked sets bit i + 1; bit 0 and bits 6 and 7 stay clear.
uint8_t LogLevelMask(const std::array<bool, 5>& checked);

// "重读配置": the settings table read again from its file, this process's row picked and its tuning
// keys applied, with or without a running server. False when the table could not be read (its own
// log lines say why); nothing is applied then.
bool ReloadConfig(const std::string& settingPath, const std::string& processName);

// The debug page's packet: blank-separated hexadecimal bytes handed as a system packet (kind 2)
// to the special-packet handler, which reads it as it reads one from the GameServer. Answers the
// number of bytes handed over.
int InjectTypedPacket(const std::string& text);
} // namespace ConsoleTools
