/*
 * Writes timestamped, level-tagged lines to one owner-only file, or to standard error while no
 * file name is set. Each public method takes m_Mutex, and helpers named Locked expect it held.
 * Write filters a line by mask and debug flag, passes warnings and worse through a RepeatDigest,
 * counts it and writes it, and for errors records the last error and calls the error hook once the
 * lock is released. The file opens on the first write and reopens whenever the folder, subfolder
 * or name change its path.
 */
#include "Platform/Quillog/QuillogLogger.h"

#include "Platform/Clock.h"
#include "Platform/DateTime.h"
#include "Platform/FileSystem.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Indexed by Level, so kPlain lines show "-" in the level column.
const char* const kLevelNames[] = {"-", "TRACE", "NOTICE", "WARNING", "ERROR", "FATAL"};

// Formats into a 512-byte stack buffer first; vsnprintf answers the full length, so a longer
// result is formatted again into a string of that size. For a 700-character result n is 700, a
// 701-byte string is filled and cut back to 700 to drop the terminator. The first pass uses a
// copy, so args is still unread for the second.
std::string FormatList(const char* format, va_list args) {
    if (!format)
        return std::string();
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A negative answer is a format error and yields an empty text.
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string TimeText(TDateTime t, bool withMs) {
    DateTimeParts p;
    // A time that cannot be decoded gives an empty stamp, and the line is still written.
    if (!DecodeDateTime(t, p))
        return std::string();
    char buf[40];
    if (withMs)
        snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                 p.Second, p.MilliSecond);
    else
        snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                 p.Second);
    return buf;
}

// Missing folders are made owner-only: the logs may hold account names and addresses.
bool MakeFolderPrivate(const std::string& path) {
    std::string p = path;
    // Trailing slashes go, but a lone "/" is kept; an empty path answers false.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p.empty() || PathIsDirectory(p))
        return !p.empty();
    size_t slash = p.find_last_of('/');
    // Parents are made first by recursion, each owner-only.
    if (slash != std::string::npos && slash > 0 && !MakeFolderPrivate(p.substr(0, slash)))
        return false;
    // EEXIST is accepted when the path is now a directory, so a folder made meanwhile by another
    // process is no failure.
    return mkdir(p.c_str(), 0700) == 0 || (errno == EEXIST && PathIsDirectory(p));
}

// The server names its log folder as on Windows ("C:\\ServerLog\\"): a drive path lives under the data root.
std::string LocalFolder(const char* folder) {
    std::string path = ToUnixPath(folder);
    // A letter, a colon and a slash in front, as in C:/ServerLog/, are dropped and the rest goes
    // under the data root; any other path is used as given.
    if (path.size() >= 3 && isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '/')
        return PathAppend(GetDataRoot(), path.substr(3));
    return path;
}

// Per thread, so an error on another thread still reaches the hook while one thread is inside it.
thread_local bool t_InErrorHook = false;
} // namespace

// The folder used until SetLogDir names another.
CQuillogLogger::CQuillogLogger() : m_Folder(PathAppend(GetDataRoot(), "ServerLog")) {}

CQuillogLogger::~CQuillogLogger() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Forced, so every count still held back, even in a period that has not ended, is written
    // before the file closes.
    SayRepeatsLocked(timeGetTime(), true);
    CloseFileLocked();
}

void CQuillogLogger::SayRepeatsLocked(uint32_t tick, bool force) {
    // Unforced, nothing is said until the period has ended; since this runs only before a line
    // that is written, the digest appears with the next passing line, not on a timer.
    if (!force && !m_Repeats.IsDue(tick))
        return;
    for (const RepeatDigest::Repeat& repeat : m_Repeats.Roll(tick, force)) {
        const std::string line = TimeText(Now(), true) + "\t-\tHeld back " + std::to_string(repeat.Count) +
                                 " more times in the last period (" + std::to_string(kToldRepeats) +
                                 " written): " + repeat.Text + "\n";
        // Same route as ordinary lines; after a failed file write the rest are not written, and
        // Roll has already cleared them.
        if (m_FileName.empty())
            fputs(line.c_str(), stderr);
        else if (!WriteToFileLocked(line))
            return;
    }
}

std::string CQuillogLogger::CurrentPath() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_FileName.empty())
        return std::string();
    // Answers the path from the name set, whether or not the file has been opened yet.
    return PathAppend(PathAppend(m_Folder, m_SubFolder), m_FileName);
}

void CQuillogLogger::SetLogFile(const char* fileName) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A null or empty name sends lines back to standard error.
    m_FileName = fileName ? fileName : "";
}

void CQuillogLogger::SetLogDir(const char* folder, const char* subFolder) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An empty folder keeps the current one; the subfolder is replaced on every call, so null
    // clears it.
    if (folder && *folder)
        m_Folder = LocalFolder(folder);
    m_SubFolder = ToUnixPath(subFolder ? subFolder : "");
}

void CQuillogLogger::CloseFileLocked() {
    if (m_Fd >= 0)
        close(m_Fd);
    m_Fd = -1;
    // Clearing the open path makes the next write open the file again.
    m_OpenPath.clear();
}

bool CQuillogLogger::WriteToFileLocked(const std::string& line) {
    if (m_FileName.empty())
        return false;
    std::string folder = PathAppend(m_Folder, m_SubFolder);
    std::string path = PathAppend(folder, m_FileName);
    // The path changes after SetLogFile or SetLogDir: the old file is closed and the new one
    // opened on this write.
    if (path != m_OpenPath) {
        CloseFileLocked();
        if (!MakeFolderPrivate(folder))
            return false;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        // open's mode applies only when it creates the file; fchmod makes an existing file
        // owner-only too.
        fchmod(fd, 0600);
        m_Fd = fd;
        m_OpenPath = path;
        std::string head = TimeText(Now(), true) + "\t-\t" + (m_AppName.empty() ? "log" : m_AppName) +
                           " opened the log, pid " + std::to_string(getpid()) + "\n";
        // A failed head line leaves the file open; Write closes it on the false answer.
        if (write(m_Fd, head.data(), head.size()) < 0)
            return false;
    }
    const char* p = line.data();
    size_t left = line.size();
    // write may take only part of the buffer or be interrupted, so this loops until every byte is
    // written or a real error comes.
    while (left > 0) {
        ssize_t w = write(m_Fd, p, left);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            // A full disk takes part of a line: cut it off again, so the file ends with a whole line.
            const size_t done = line.size() - left;
            if (done > 0) {
                const int error = errno;
                const off_t end = lseek(m_Fd, 0, SEEK_END);
                // A 100-byte line of which 60 bytes went in before the disk filled gives done 60,
                // and the file is cut back by 60 from its end; errno is restored so Write reports
                // the write's error, not one from lseek or ftruncate.
                if (end >= static_cast<off_t>(done)) {
                    const int cut = ftruncate(m_Fd, end - static_cast<off_t>(done));
                    (void)cut;
                }
                errno = error;
            }
            return false;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    return true;
}

void CQuillogLogger::Write(Level level, const std::string& text) {
    // Time and tick are taken before the lock, so between threads the stamps may not rise in file
    // order.
    TDateTime now = Now();
    const uint32_t tick = timeGetTime();
    std::string line = TimeText(now, true) + "\t" + kLevelNames[level] + "\t" + text + "\n";
    bool isError = level == kError || level == kFatal;
    LogErrorHookFunc hook = nullptr;
    void* hookContext = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Counted by level before any filtering, so a masked line counts here and again in
        // cMasked.
        switch (level) {
        case kNotice: ++m_Counters[cNotice]; break;
        case kWarning: ++m_Counters[cWarning]; break;
        case kError: ++m_Counters[cError]; break;
        case kFatal: ++m_Counters[cFatal]; break;
        default: break;
        }
        // Bit n of the mask lets level n through; plain lines always pass, and trace lines also
        // need SetDebug(true).
        bool pass = level == kPlain || (m_Mask & (1u << level)) != 0;
        if (level == kTrace && !m_Debug)
            pass = false;
        bool written = false;
        // Counted and handed to the hook like any line, but a flood of one text is not written.
        const bool held = pass && level >= kWarning && !m_Repeats.Note(text, tick);
        // The held counts of an ended period are said before this line, so they come ahead of
        // newer lines.
        if (pass && !held)
            SayRepeatsLocked(tick, false);
        if (!pass) {
            ++m_Counters[cMasked];
        } else if (held) {
            // counted above, said when the period ends
        } else if (m_FileName.empty()) {
            fputs(line.c_str(), stderr); // no file named yet: start-up lines still reach someone
            written = true;
        } else {
            // On failure the file is closed, so the next line tries to open it again.
            written = WriteToFileLocked(line);
            if (!written) {
                const int error = errno;
                ++m_Counters[cWriteFail];
                CloseFileLocked();
                // Nobody may ever read the log that failed: say it where a supervisor looks, once.
                if (!m_SaidWriteFail) {
                    m_SaidWriteFail = true;
                    std::fprintf(stderr, "The log file %s cannot be written (%s); log lines are lost.\n",
                                 PathAppend(PathAppend(m_Folder, m_SubFolder), m_FileName).c_str(),
                                 std::strerror(error));
                }
            } else {
                m_SaidWriteFail = false;
            }
        }
        // Error and fatal lines both count; the logged count rises only when the line reached the
        // file or standard error, so held or failed lines are left out of it.
        if (isError) {
            ++m_FatalCount;
            if (written)
                ++m_LoggedFatalCount;
            m_LastFatalTime = now;
            m_LastErrorText = text;
            m_LastErrorTimeText = TimeText(now, false);
            hook = m_ErrorHook;
            hookContext = m_ErrorHookContext;
        }
    }
    // The hook logs lines of its own; an error among them must not call it again.
    if (hook && !t_InErrorHook) {
        t_InErrorHook = true;
        hook(hookContext, text.c_str());
        t_InErrorHook = false;
    }
}

void CQuillogLogger::Emit(Level level, const char* format, va_list args) { Write(level, FormatList(format, args)); }

void CQuillogLogger::WriteLine(const char* text) { Write(kPlain, text ? text : ""); }

// Each expansion is a variadic member that forwards to Emit: Info shares the Notice level, and
// ConfigError and Refusal log as warnings.
#define QUILLOG_FORMATTED(Name, Level)                                                                          \
    void CQuillogLogger::Name(const char* format, ...) {                                                        \
        va_list args;                                                                                           \
        va_start(args, format);                                                                                 \
        Emit(Level, format, args);                                                                              \
        va_end(args);                                                                                           \
    }
QUILLOG_FORMATTED(WriteLineF, kPlain)
QUILLOG_FORMATTED(Notice, kNotice)
QUILLOG_FORMATTED(Info, kNotice)
QUILLOG_FORMATTED(Trace, kTrace)
QUILLOG_FORMATTED(Warning, kWarning)
QUILLOG_FORMATTED(ConfigError, kWarning)
QUILLOG_FORMATTED(Refusal, kWarning)
QUILLOG_FORMATTED(Error, kError)
QUILLOG_FORMATTED(Fatal, kFatal)
#undef QUILLOG_FORMATTED

void CQuillogLogger::SetLevelMask(uint8_t mask) {
    // Bit 0 has no effect, since plain lines always pass.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Mask = mask;
}

void CQuillogLogger::AttachConsole(LogScriptMessageFunc func, void* context) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ScriptFunc = func;
    m_ScriptContext = context;
}

// The callback is copied under the lock and called outside it, so it may log; with none attached
// the message is dropped and not counted.
void CQuillogLogger::DeliverScriptMessage(int channel, const char* text) {
    LogScriptMessageFunc func;
    void* context;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        func = m_ScriptFunc;
        context = m_ScriptContext;
        if (func)
            ++m_Counters[cScript];
    }
    if (func)
        func(context, channel, text ? text : "");
}

void CQuillogLogger::ScriptMessage(int channel, const char* text) { DeliverScriptMessage(channel, text); }
// Takes the same path as ScriptMessage; channel and text are handed on unchanged.
void CQuillogLogger::ScriptError(int channel, const char* text) { DeliverScriptMessage(channel, text); }

int CQuillogLogger::GetFatalErrorCount() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_FatalCount;
}

int CQuillogLogger::GetLoggedFatalErrorCount() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LoggedFatalCount;
}

double CQuillogLogger::GetLastFatalErrorTime() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastFatalTime;
}

void CQuillogLogger::ResetErrorState() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_FatalCount = m_LoggedFatalCount = 0;
    m_LastFatalTime = 0;
    m_LastErrorText.clear();
    m_LastErrorTimeText.clear();
    // Every counter is zeroed too, not only the error state.
    for (unsigned& c : m_Counters)
        c = 0;
}

uint8_t CQuillogLogger::Counted(Counter c) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The getters answer a byte, so counts above 255 read as 255 while the counter itself keeps
    // counting.
    return static_cast<uint8_t>(m_Counters[c] > 255 ? 255 : m_Counters[c]);
}

uint8_t CQuillogLogger::GetNoticeCounter() { return Counted(cNotice); }
uint8_t CQuillogLogger::GetWarningCounter() { return Counted(cWarning); }
uint8_t CQuillogLogger::GetErrorCounter() { return Counted(cError); }
uint8_t CQuillogLogger::GetFatalCounter() { return Counted(cFatal); }
uint8_t CQuillogLogger::GetMaskedCounter() { return Counted(cMasked); }
uint8_t CQuillogLogger::GetScriptMessageCounter() { return Counted(cScript); }
uint8_t CQuillogLogger::GetWriteFailureCounter() { return Counted(cWriteFail); }

void CQuillogLogger::SetDebug(bool debug) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Debug = debug;
}

void CQuillogLogger::SetAppName(const char* name) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AppName = name ? name : "";
}

const char* CQuillogLogger::GetLastErrorText() {
    // A per-thread copy keeps the returned pointer valid after the lock is left, until this thread
    // calls again, even if another thread logs a new error.
    thread_local std::string copy;
    std::lock_guard<std::mutex> lock(m_Mutex);
    copy = m_LastErrorText;
    return copy.c_str();
}

const char* CQuillogLogger::GetLastErrorTimeText() {
    thread_local std::string copy;
    std::lock_guard<std::mutex> lock(m_Mutex);
    copy = m_LastErrorTimeText;
    return copy.c_str();
}

// The hook runs on the logging thread, outside the lock, with the error's text.
void CQuillogLogger::SetErrorHook(LogErrorHookFunc func, void* context) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ErrorHook = func;
    m_ErrorHookContext = context;
}
