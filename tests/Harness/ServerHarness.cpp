/*
 * Runs a MapServer for one test case inside a private folder. The constructor fills the folder
 * with the built binary and libraries, the scripts and sample data, and an optional test world. It
 * then rewrites the tab-separated map and settings tables for the case's own process name, and
 * points the server at a game server the harness listens on. Launch forks the server with all of
 * its output appended to output.txt. The wait methods poll that file and the server log, and
 * Control and ReadStatus talk to the running server through Python scripts. Stop, Kill and the
 * destructor reap the process, and the output of each finished run is checked once for sanitizer
 * reports.
 */
#include "tests/Harness/ServerHarness.h"

#include "Platform/FileSystem.h"
#include "Platform/SharedMem.h"
#include "Platform/TabText.h"
#include "tests/support/SanitizerReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Cells are joined with a tab between them and no trailing tab; an empty list gives an empty line.
std::string JoinTabs(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i)
        line += (i ? "\t" : "") + cells[i];
    return line;
}

std::string ReadText(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

// The settings table as lines of cells; rewritten whole by the setters.
using Table = std::vector<std::vector<std::string>>;

// A trailing '\r' is stripped so CRLF files compare cell by cell like LF files. Every line becomes
// a row, blank ones included.
Table ReadTable(const std::string& path) {
    Table table;
    std::stringstream in(ReadText(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        table.push_back(SplitTabCells(line));
    }
    return table;
}

// Each row ends in '\n'. The ASSERT only returns from this helper, so a caller goes on after a
// failed write, with the test already marked failed.
void WriteTable(const std::string& path, const Table& table) {
    std::string text;
    for (const auto& row : table)
        text += JoinTabs(row) + "\n";
    ASSERT_TRUE(WriteFileAtomic(path, text.data(), text.size()));
}

// The first cell of the row named from becomes to.
void RenameRow(const std::string& path, const std::string& from, const std::string& to) {
    Table table = ReadTable(path);
    bool found = false;
    // Row 0 is the header and is skipped. Every matching row is renamed, not just the first.
    for (size_t i = 1; i < table.size(); ++i) {
        if (!table[i].empty() && table[i][0] == from) {
            table[i][0] = to;
            found = true;
        }
    }
    ASSERT_TRUE(found) << "no row " << from << " in " << path;
    WriteTable(path, table);
}

// Each single quote becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
} // namespace

// The search goes on one byte past each match, so matches may overlap: "aa" is found twice in
// "aaa". An empty fragment counts text.size() + 1.
size_t CountText(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}

namespace {
// Starts at the build-time folder; SetBinFolder changes it for every harness built afterwards.
std::string& BinFolder() {
    static std::string folder = MAPSERVER_BIN_DIR;
    return folder;
}
} // namespace

void ServerHarness::SetBinFolder(const std::string& folder) { BinFolder() = folder; }

const std::vector<std::string>& ServerHarness::DefaultParams() {
    // The first entry is a placeholder for the process name, which Params replaces.
    static const std::vector<std::string> params = {kProcess, "1204", "0", "Script", "x"};
    return params;
}

namespace {
// The sanitized server is some 140 MB and every case lays one down: a hard link where the folder
// shares the build's file system. A case that changes one of these files replaces it, never writes
// into it, or it would change the build's own.
void LinkOrCopy(const fs::path& from, const fs::path& to) {
    std::error_code linkError;
    // The error_code overload keeps a failed link from throwing, for example across file systems,
    // so the code falls back to copying.
    fs::create_hard_link(from, to, linkError);
    if (linkError)
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// "Sample<pid>n<k>_1": the test program's own, and each harness of the program its own.
std::string OwnProcessName() {
    // The atomic counter gives each harness a distinct k even when harnesses are built at the same
    // time. The first harness of pid 4242 gets "Sample4242n1_1".
    static std::atomic<unsigned> made{0};
    return "Sample" + std::to_string(getpid()) + "n" + std::to_string(made.fetch_add(1) + 1) + "_1";
}
} // namespace

ServerHarness::ServerHarness(const std::string& world, const std::string& process)
    : m_Process(process.empty() ? OwnProcessName() : process) {
    const fs::path folder(m_Dir.Path());
    for (const auto& entry : fs::directory_iterator(BinFolder())) {
        const std::string name = entry.path().filename().string();
        // Only MapServer and lib*.so are linked. ScriptModules is copied, so a case can change it
        // without touching the build. Any other entry is left out.
        if (name == "MapServer" || (name.rfind("lib", 0) == 0 && entry.path().extension() == ".so"))
            LinkOrCopy(entry.path(), folder / name);
        else if (name == "ScriptModules")
            fs::copy(entry.path(), folder / name, fs::copy_options::recursive);
    }
    // The sample data goes in first and the world goes over it, so the world's files replace the
    // sample's.
    const auto layOver = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(MAPSERVER_SAMPLE_DIR, folder, layOver);
    if (!world.empty())
        fs::copy(fs::path(MAPSERVER_TEST_DATA_DIR) / world, folder, layOver);
    // The server looks up its own row by process name, so both tables must name the case's process
    // instead of kProcess.
    if (m_Process != kProcess) {
        RenameRow(m_Dir.Path() + "/Map/MapID.txt", kProcess, m_Process);
        RenameRow(SettingsPath(), kProcess, m_Process);
    }
    // The game server listens before the server is started, so the port written into edt_port is
    // already taken by the harness.
    EXPECT_TRUE(m_GameServer.Listen());
    m_Port = m_GameServer.Port();
    SetSetting("edt_ip", "127.0.0.1");
    SetSetting("edt_port", std::to_string(m_Port));
}

ServerHarness::~ServerHarness() {
    // The server is stopped before the game server it connects to.
    Stop();
    m_GameServer.Stop();
    // The block outlives the server as it would for its map manager; nobody else removes it here.
    CSharedMem::Remove(StatusBlockName());
}

std::string ServerHarness::StatusBlockName() const {
    // The server names it after the map name (the process name without its last "_" part) and
    // the real map id of the process's row in the map list.
    const size_t underscore = m_Process.rfind('_');
    // For "Sample4242n1_1" the map name is "Sample4242n1"; with no '_' at all it is empty.
    const std::string mapName = underscore == std::string::npos ? std::string() : m_Process.substr(0, underscore);
    // "0" is used when no row matches. When several rows match, the last one wins: a MapID of 5
    // gives "Sample4242n1_5_Config".
    std::string mapID = "0";
    const Table table = ReadTable(m_Dir.Path() + "/Map/MapID.txt");
    if (!table.empty()) {
        const auto& header = table[0];
        const size_t column = static_cast<size_t>(std::find(header.begin(), header.end(), "MapID") - header.begin());
        for (size_t i = 1; i < table.size(); ++i)
            if (!table[i].empty() && table[i][0] == m_Process && column < table[i].size())
                mapID = table[i][column];
    }
    return mapName + "_" + mapID + "_Config";
}

// Missing folders are created, and the file is replaced whole rather than written into.
void ServerHarness::Write(const std::string& relative, const std::string& content) const {
    const fs::path path = fs::path(m_Dir.Path()) / relative;
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(WriteFileAtomic(path.string(), content.data(), content.size()));
}

std::string ServerHarness::SettingsPath() const { return m_Dir.Path() + "/MapServerSetting.txt"; }

// A key not yet in the header becomes a new last column. Only this process's rows are padded out
// to reach that column, and other rows stay as they are. The call fails the test when no row names
// the process.
void ServerHarness::SetSetting(const std::string& key, const std::string& value) {
    Table table = ReadTable(SettingsPath());
    ASSERT_FALSE(table.empty());
    auto& header = table[0];
    size_t column = 0;
    while (column < header.size() && header[column] != key)
        ++column;
    if (column == header.size())
        header.push_back(key);
    bool found = false;
    for (size_t i = 1; i < table.size(); ++i) {
        auto& row = table[i];
        if (row.empty() || row[0] != m_Process)
            continue;
        if (row.size() <= column)
            row.resize(column + 1);
        row[column] = value;
        found = true;
    }
    ASSERT_TRUE(found) << "no settings row " << m_Process;
    WriteTable(SettingsPath(), table);
}

// The column is erased from every row long enough to have it, the header included.
void ServerHarness::RemoveSetting(const std::string& key) {
    Table table = ReadTable(SettingsPath());
    ASSERT_FALSE(table.empty());
    size_t column = 0;
    while (column < table[0].size() && table[0][column] != key)
        ++column;
    for (auto& row : table)
        if (column < row.size())
            row.erase(row.begin() + static_cast<long>(column));
    WriteTable(SettingsPath(), table);
}

void ServerHarness::SetEnvironment(const std::string& name, std::optional<std::string> value) {
    // Entries are applied in the child in the order they were added, after MAPSERVER_ROOT and
    // QT_QPA_PLATFORM. A later entry wins and can override those two, and nullopt unsets the
    // variable.
    m_Environment.emplace_back(name, std::move(value));
}

std::vector<std::string> ServerHarness::Params(const std::vector<std::string>& extra) const {
    std::vector<std::string> params = DefaultParams();
    params[0] = m_Process;
    params.insert(params.end(), extra.begin(), extra.end());
    return params;
}

bool ServerHarness::Launch() { return Launch(Params()); }

// A second Launch while a run is live is refused. Output is opened for appending, so every run
// adds to one file; ExpectNoNewSanitizerReport depends on this to check each run's part
// separately.
bool ServerHarness::Launch(const std::vector<std::string>& params) {
    if (m_Pid > 0)
        return false;
    const std::string exe = m_Dir.Path() + "/MapServer";
    const std::string output = OutputPath();
    m_ExitCode.reset();
    m_Pid = fork();
    if (m_Pid < 0)
        return false;
    if (m_Pid == 0) {
        // In the child, any failure before execv ends with _exit(127), so none of the test
        // program's exit handlers run in the copy.
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            _exit(127);
        // stdout and stderr share the one file, so sanitizer reports land beside the server's own
        // lines. stdin reads /dev/null.
        dup2(fd, 1);
        dup2(fd, 2);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("MAPSERVER_ROOT", m_Dir.Path().c_str(), 1);
        for (const auto& [name, value] : m_Environment) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        if (chdir(m_Dir.Path().c_str()) != 0)
            _exit(127);
        signal(SIGHUP, m_IgnoreHangUp ? SIG_IGN : SIG_DFL);
        std::vector<char*> argv;
        // argv[0] is the binary's path, so the process name in params is argv[1].
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const std::string& p : params)
            argv.push_back(const_cast<char*>(p.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    return true;
}

// The child is reaped without blocking. Any waitpid result other than the pid, whether 0 or an
// error, counts as still running.
bool ServerHarness::IsRunning() {
    if (m_Pid <= 0)
        return false;
    int status = 0;
    if (waitpid(m_Pid, &status, WNOHANG) != m_Pid)
        return true;
    // A normal exit keeps its status and a signal becomes 128 + the signal number, so SIGTERM
    // gives 143.
    m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_Pid = -1;
    return false;
}

// Gives nullopt while the server still runs at the deadline.
std::optional<int> ServerHarness::WaitExit(Ms wait) {
    WaitUntil([this] { return !IsRunning(); }, wait);
    return m_ExitCode;
}

void ServerHarness::Signal(int signal) const {
    if (m_Pid > 0)
        kill(m_Pid, signal);
}

// When the server is not running, only the output check is done, so a run that ended by itself is
// still checked for reports.
std::optional<int> ServerHarness::Stop(Ms wait) {
    if (IsRunning()) {
        kill(m_Pid, SIGTERM);
        if (!WaitExit(wait).has_value()) {
            Kill();
            const std::string log = Log();
            ADD_FAILURE() << m_Process << " was still running " << wait.count()
                          << " ms after SIGTERM and was killed\n"
                          << log.substr(log.size() - std::min<size_t>(log.size(), 4000));
            return m_ExitCode;
        }
        // A signal before its handler is in place ends it as well; any other death is a fault of the close.
        const int code = m_ExitCode.value_or(0);
        // When a sanitizer report is present, the check below reports it instead of this message.
        if (code > 128 && code != 128 + SIGTERM && SanitizerReport().empty())
            ADD_FAILURE() << m_Process << " died of signal " << code - 128 << " on SIGTERM\n"
                          << OutputAndLog();
    }
    ExpectNoNewSanitizerReport();
    return m_ExitCode;
}

// The wait blocks until the process is gone. The exit code is set to 137 whatever status the kill
// actually caused.
void ServerHarness::Kill() {
    if (m_Pid > 0) {
        kill(m_Pid, SIGKILL);
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_ExitCode = 128 + SIGKILL;
        m_Pid = -1;
    }
    ExpectNoNewSanitizerReport();
}

std::string ServerHarness::SanitizerReport() const {
    return FindSanitizerReport(Output());
}

void ServerHarness::ExpectNoNewSanitizerReport() {
    // Only once the process has ended is its output whole; each run's output is reported once.
    if (m_Pid > 0)
        return;
    const std::string output = Output();
    if (output.size() <= m_OutputChecked)
        return;
    // Only the bytes added since the last check are searched, and the mark moves to the end even
    // when nothing is found.
    const std::string report = FindSanitizerReport(std::string_view(output).substr(m_OutputChecked));
    m_OutputChecked = output.size();
    if (!report.empty())
        ADD_FAILURE() << "a sanitizer report in the output of " << m_Process << ":\n" << report;
}

std::string ServerHarness::OutputPath() const { return m_Dir.Path() + "/output.txt"; }

std::string ServerHarness::LogPath(const std::string& process) const {
    return m_Dir.Path() + "/ServerLog/" + Named(process) + ".txt";
}

std::string ServerHarness::Output() const { return ReadText(OutputPath()); }

std::string ServerHarness::Log(const std::string& process) const { return ReadText(LogPath(process)); }

size_t ServerHarness::Count(const std::string& text) const { return CountText(OutputAndLog(), text); }

// done is tried before the deadline is looked at, so a condition already true passes even with a
// zero wait. Otherwise it polls every 20 ms.
bool ServerHarness::WaitUntil(const std::function<bool()>& done, Ms wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(Ms(20));
    }
    return true;
}

bool ServerHarness::WaitForText(const std::string& text, Ms wait) { return WaitForCount(text, 1, wait); }

namespace {
// A file a wait polls fifty times a second, read and searched only as far as it grew since the last
// look: rereading a log of megabytes at every poll was a good part of a sanitizer run's harness time.
class GrowingText {
public:
    explicit GrowingText(std::string path) : m_Path(std::move(path)) {}

    // An unreadable file keeps the last count. A new inode, or a size below what was already read,
    // means the file was written anew, and counting starts over.
    size_t Count(const std::string& fragment) {
        const int fd = open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return m_Found;
        struct stat st {};
        if (fstat(fd, &st) == 0 && (st.st_ino != m_Inode || static_cast<size_t>(st.st_size) < m_Read)) {
            // Written anew: read from its start.
            m_Inode = st.st_ino;
            m_Read = m_Found = 0;
            m_Tail.clear();
        }
        std::string grown;
        char chunk[65536];
        // Reads in 64 KiB chunks from where the last look stopped, until pread gives 0 or an
        // error.
        for (ssize_t n; (n = pread(fd, chunk, sizeof(chunk), static_cast<off_t>(m_Read + grown.size()))) > 0;)
            grown.append(chunk, static_cast<size_t>(n));
        close(fd);
        if (grown.empty())
            return m_Found;
        // A match needs at least one new byte: the kept tail is one byte shorter than the fragment.
        const std::string window = m_Tail + grown;
        m_Found += CountText(window, fragment);
        m_Read += grown.size();
        // With fragment "OK!", the tail keeps "OK", and a later "!" completes one match. A match
        // lying wholly inside the old tail cannot be counted twice, because the tail is too short
        // to hold one. An empty fragment keeps no tail.
        const size_t keep = std::min(window.size(), fragment.empty() ? 0 : fragment.size() - 1);
        m_Tail = window.substr(window.size() - keep);
        return m_Found;
    }

private:
    std::string m_Path;
    // The inode seen at the last look; 0 until the first read.
    ino_t m_Inode = 0;
    // Bytes of the file already searched; the next pread starts here.
    size_t m_Read = 0;
    // Running total of matches.
    size_t m_Found = 0;
    // The last fragment.size() - 1 bytes read, kept so a match that straddles two reads is found.
    std::string m_Tail;
};
} // namespace

bool ServerHarness::WaitForCount(const std::string& text, size_t count, Ms wait) {
    // Each file gets its own counter; their sum only decides when the full recount in Count is
    // worth doing.
    GrowingText output(OutputPath());
    GrowingText log(LogPath());
    // The whole files have the last word, also at the deadline: a file written anew under the same
    // inode number while the wait ran would read as grown.
    return WaitUntil([&] { return output.Count(text) + log.Count(text) >= count && Count(text) >= count; }, wait) ||
           Count(text) >= count;
}

std::string ServerHarness::ControlSocket(const std::string& process) const {
    return m_Dir.Path() + "/run/" + Named(process) + ".sock";
}

// Every part is shell-quoted, and Python runs with -S. Only stdout is thrown away. The call is
// true only when the shell command exits with 0.
bool ServerHarness::Control(const std::string& message, const std::string& text, const std::string& process) {
    std::string command = ShellQuote(MAPSERVER_PYTHON) + " -S " +
                          ShellQuote(std::string(MAPSERVER_SOURCE_DIR) + "/scripts/control.py") +
                          " --root " + ShellQuote(m_Dir.Path()) + " --process " + ShellQuote(Named(process)) + " " +
                          ShellQuote(message);
    if (!text.empty())
        command += " " + ShellQuote(text);
    // Why a message was not taken ("No map server ... is listening") stays in the case's output.
    command += " >/dev/null";
    return std::system(command.c_str()) == 0;
}

// Unlike Control, this names m_Process as it is. stderr is thrown away, and a failed popen or a
// nonzero exit gives an empty map.
std::map<std::string, std::string> ServerHarness::ReadStatus() const {
    const std::string command = ShellQuote(MAPSERVER_PYTHON) + " -S " +
                                ShellQuote(std::string(MAPSERVER_SOURCE_DIR) + "/scripts/status.py") +
                                " --root " + ShellQuote(m_Dir.Path()) + " --process " + ShellQuote(m_Process) +
                                " 2>/dev/null";
    std::map<std::string, std::string> fields;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return fields;
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        output.append(buffer, n);
    if (pclose(pipe) != 0)
        return fields;
    std::stringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // A line "State  Running" gives State → "Running": the key ends at the first space and the
        // value starts after the run of spaces. Lines with no space are skipped, and a repeated
        // key keeps its last value.
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        const size_t value = line.find_first_not_of(' ', space);
        fields[line.substr(0, space)] = value == std::string::npos ? std::string() : line.substr(value);
    }
    return fields;
}

bool ServerHarness::WaitForStartedUp(Ms wait) {
    // The wait ends when the socket appears or the server exits. The result is true only if the
    // server is still running at that point.
    return WaitUntil([this] { return fs::exists(ControlSocket()) || !IsRunning(); }, wait) && IsRunning();
}

bool ServerHarness::StartAndConnect(Ms wait) {
    // The steps run in order, and each runs only if the one before it succeeded: the control
    // socket, the "start" message, the game server connection, then the line that marks thread
    // start.
    return WaitForStartedUp(wait) && Control("start") && m_GameServer.WaitForConnection(wait) &&
           WaitForText("Starting Threads...OK", wait);
}
