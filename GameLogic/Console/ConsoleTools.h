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
// The access code of the settings row ("ExecuteAccessCode"), empty when the row has none.
std::string AccessCodeSetting();

// Execute: the memo's text queued as an administrator command on the client loader's debug queue;
// it runs in the loader's next script frame.
void ExecuteQuery(const std::string& memoText);
// "查看": one of the debug script's dump functions queued on the same queue.
void WatchScriptResult(const std::string& command);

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
