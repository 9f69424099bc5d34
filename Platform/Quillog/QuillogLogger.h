/*
 * Declares the ILogger implementation that writes to one file at m_Folder, m_SubFolder and
 * m_FileName joined. Public methods lock m_Mutex, and the private Locked helpers assume it is
 * held. Formatted calls go through Emit to Write, which filters, holds back repeats, counts and
 * writes, and the getters read what Write recorded.
 */
#pragma once
#include "Platform/Interfaces/ILogger.h"
#include "Platform/RepeatDigest.h"

#include <cstdarg>
#include <mutex>
#include <string>

// One log file per process, opened owner-only in the log folder.
class CQuillogLogger final : public ILogger {
public:
    CQuillogLogger();
    ~CQuillogLogger();
    CQuillogLogger(const CQuillogLogger&) = delete;
    CQuillogLogger& operator=(const CQuillogLogger&) = delete;

    void SetLogFile(const char* fileName) override;
    void WriteLine(const char* text) override;
    void WriteLineF(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void SetLevelMask(uint8_t mask) override;
    void AttachConsole(LogScriptMessageFunc func, void* context) override;
    void ScriptMessage(int channel, const char* text) override;
    void ScriptError(int channel, const char* text) override;
    void SetLogDir(const char* folder, const char* subFolder) override;
    int GetFatalErrorCount() override;
    int GetLoggedFatalErrorCount() override;
    double GetLastFatalErrorTime() override;
    void ResetErrorState() override;
    void Notice(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void Info(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void Trace(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void Warning(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void ConfigError(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void Refusal(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void Error(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void Fatal(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    uint8_t GetNoticeCounter() override;
    uint8_t GetWarningCounter() override;
    uint8_t GetErrorCounter() override;
    uint8_t GetFatalCounter() override;
    uint8_t GetMaskedCounter() override;
    uint8_t GetScriptMessageCounter() override;
    uint8_t GetWriteFailureCounter() override;
    void SetDebug(bool debug) override;
    void SetAppName(const char* name) override;
    const char* GetLastErrorText() override;
    const char* GetLastErrorTimeText() override;
    void SetErrorHook(LogErrorHookFunc func, void* context) override;

    // The file lines currently go to (empty while no file name was given).
    std::string CurrentPath();

private:
    // The values index the level names and are the bit positions tested in m_Mask.
    enum Level { kPlain, kTrace, kNotice, kWarning, kError, kFatal };
    // cCount is no counter; it sizes m_Counters.
    enum Counter { cNotice, cWarning, cError, cFatal, cMasked, cScript, cWriteFail, cCount };

    // Formats the arguments and hands the text to Write.
    void Emit(Level level, const char* format, va_list args);
    void Write(Level level, const std::string& text);
    // Answers false when no file name is set or the file cannot be opened or written.
    bool WriteToFileLocked(const std::string& line);
    void CloseFileLocked();
    void DeliverScriptMessage(int channel, const char* text);
    // Reads one counter under the lock, capped at 255.
    uint8_t Counted(Counter c);
    // The texts held back in a period that has ended (all of them when forced), as plain lines.
    void SayRepeatsLocked(uint32_t tick, bool force);

    // Warning and error lines of one text written per period; the rest are counted and said after.
    static constexpr uint32_t kToldRepeats = 20;

    std::mutex m_Mutex;
    // The base folder; a drive path given to SetLogDir is mapped under the data root.
    std::string m_Folder;
    std::string m_SubFolder;
    std::string m_FileName;
    // The path m_Fd is open on; each write compares it with the current path to know when to
    // reopen.
    std::string m_OpenPath;
    std::string m_AppName;
    int m_Fd = -1;
    // Set once a write failure has been reported to standard error, cleared by the next successful
    // write.
    bool m_SaidWriteFail = false;
    // 0xFF lets every level through.
    uint8_t m_Mask = 0xFF;
    bool m_Debug = false;
    LogScriptMessageFunc m_ScriptFunc = nullptr;
    void* m_ScriptContext = nullptr;
    LogErrorHookFunc m_ErrorHook = nullptr;
    void* m_ErrorHookContext = nullptr;
    // Error and fatal lines since the last reset, whether or not written; m_LoggedFatalCount
    // counts only those written.
    int m_FatalCount = 0;
    int m_LoggedFatalCount = 0;
    double m_LastFatalTime = 0;
    std::string m_LastErrorText;
    std::string m_LastErrorTimeText;
    // Keep counting past 255; only Counted caps what it answers.
    unsigned m_Counters[cCount] = {};
    // With tellUntracked true, once 64 texts are tracked any new text passes without limit.
    RepeatDigest m_Repeats{kToldRepeats, true};
};
