// Each case copies the probe into a folder of its own with the library it should find (or none),
// runs it, and checks the exact failure texts and the exit code.
#include "Platform/FileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the probe inherits this process's environment, including the
// MAPSERVER_ROOT value set just before the spawn.
extern char** environ;

namespace {
// ExitCode stays -1 when the spawn fails or the probe does not end through exit.
struct ProbeResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Reads until end of file or a read error. End of file comes only once every write end of the pipe
// is closed.
std::string ReadFd(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    return out;
}

// Runs the probe copied into folder with one mode argument and collects its exit code and both
// output streams.
ProbeResult RunProbe(const std::string& folder, const std::string& which) {
    std::string exe = PathAppend(folder, "BindingProbe");
    int outPipe[2], errPipe[2];
    EXPECT_EQ(pipe(outPipe), 0);
    EXPECT_EQ(pipe(errPipe), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The write ends become the child's stdout and stderr. The read ends are closed in the child
    // so that only the parent holds them.
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&fa, outPipe[0]);
    posix_spawn_file_actions_addclose(&fa, errPipe[0]);
    // The child starts in the case folder, so relative paths the probe opens resolve there.
    posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    char* argv[] = {exe.data(), const_cast<char*>(which.c_str()), nullptr};
    pid_t pid = 0;
    ProbeResult r;
    // This changes the test process's own environment and is not undone; each later run overwrites
    // it.
    setenv("MAPSERVER_ROOT", folder.c_str(), 1); // the libraries' files stay in the case's folder
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must close its copies of the write ends before reading, or ReadFd would never see
    // end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0)
        return r;
    r.Out = ReadFd(outPipe[0]); // the probe writes little: one pipe cannot fill while the other is read
    r.Err = ReadFd(errPipe[0]);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A probe killed by a signal is reported as -1, which no case expects.
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Copies from the folder of the running test binary, replacing any file already there under the
// target name.
void CopyFromBuild(const std::string& buildName, const std::string& folder, const std::string& asName) {
    namespace fs = std::filesystem;
    fs::copy_file(PathAppend(GetExecutableFolder(), buildName), PathAppend(folder, asName),
                  fs::copy_options::overwrite_existing);
}

struct FailureCase {
    const char* Name;
    const char* Probe;
    const char* Library;   // file in the build folder, or "" for none
    const char* InstallAs; // the name the server looks for
    // The exit status the probe must end with.
    int ExitCode;
    const char* ErrLine; // a whole line of standard error that must appear
    const char* OutLine; // what the probe printed, "" when it never got there
};

// Logger cases expect exit status 1 and an empty stdout, because the probe stops before printing.
// All other cases expect 0 and the probe's output with nothing bound. EventShellUnreachable
// installs the real event library, but Init with the probe's arguments fails.
const FailureCase kCases[] = {
    {"LoggerMissing", "quillog", "", "libQuillog.so", 1,
     "[Error report] Can't find quillog.dll!!!Fail to start server!!!", ""},
    {"LoggerWithoutGetLog", "quillog", "libBindingTestEmpty.so", "libQuillog.so", 1,
     "[Error report] Can't find GetLog function in quillog module!!!Fail to start server!!!", ""},
    {"LoggerWithoutLogFree", "quillog", "libBindingTestQuillogNoFree.so", "libQuillog.so", 1,
     "[Error report] Can't find Log_Free function in quillog module!!!Fail to start server!!!", ""},
    {"TimerMissing", "tickwell", "", "libTickwell.so", 0, "[Error report] Can't find Tickwell.dll!!!",
     "bound 0 left -1 life -1 correct 0"},
    {"TimerWithoutFirstExport", "tickwell", "libBindingTestEmpty.so", "libTickwell.so", 0,
     "[ERROR] Can't find TickwellMgr_CreateTimerGroupFromIni function in Tickwell module!!!",
     "bound 0 left -1 life -1 correct 0"},
    {"TimerWithoutSixthExport", "tickwell", "libBindingTestTickwellPartial.so", "libTickwell.so", 0,
     "[Error report] Can't find Tickwell_Start function in Tickwell module!!!", "bound 0 left -1 life -1 correct 0"},
    {"CollectorMissing", "collector", "", "libHalcyonCollector.so", 0, "[ERROR] LoadCollecterDll Fail",
     "report 0 0"},
    {"CollectorWithoutExports", "collector", "libBindingTestEmpty.so", "libHalcyonCollector.so", 0,
     "[ERROR] LoadCollecterDll Fail", "report 0 0"},
    {"EventShellMissing", "evtlink", "", "libEvtlinkDll.so", 0, "[ERROR] EvtlinkDll Load Fail!!", "ready 0 0 send 0"},
    {"EventShellWithoutExports", "evtlink", "libBindingTestEmpty.so", "libEvtlinkDll.so", 0,
     "[ERROR] EvtlinkDll GetProcAddress return NULL!! ReleaseDLL", "ready 0 0 send 0"},
    {"EventShellUnreachable", "evtlink", "libEvtlinkDll.so", "libEvtlinkDll.so", 0,
     "[ERROR] EvtlinkDll Init Fail!! ReleaseDLL", "ready 0 0 send 0"},
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.Name; }

class BindingFailure : public ::testing::TestWithParam<FailureCase> {};

// Matches only a whole line. The leading "\n" lets the first line match, and a line must end with
// a newline. For example, in "a\nb\n", "b" matches but "a\nb" alone does not count as one line; in
// "xb\n", "b" does not match.
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}
} // namespace

TEST_P(BindingFailure, ShowsItsTextAndEndsAsTheServerWould) {
    const FailureCase& c = GetParam();
    TempDir dir;
    CopyFromBuild("BindingProbe", dir.Path(), "BindingProbe");
    // An empty Library means nothing is installed, so the probe finds no file under InstallAs.
    if (*c.Library)
        CopyFromBuild(c.Library, dir.Path(), c.InstallAs);
    ProbeResult r = RunProbe(dir.Path(), c.Probe);
    EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Err;
    EXPECT_TRUE(HasLine(r.Err, c.ErrLine)) << "stderr was:\n" << r.Err;
    // With no expected stdout line, stdout has to be completely empty.
    if (*c.OutLine)
        EXPECT_TRUE(HasLine(r.Out, c.OutLine)) << "stdout was:\n" << r.Out;
    else
        EXPECT_EQ(r.Out, "");
}

// The name generator uses each case's Name, so the names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, BindingFailure, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.Name; });

// Searching again from one past the first match finds any second copy of the failure text.
TEST(BindingLoad, CollectorTriesOnceAndLogsOnce) {
    TempDir dir;
    CopyFromBuild("BindingProbe", dir.Path(), "BindingProbe");
    ProbeResult r = RunProbe(dir.Path(), "collector");
    size_t first = r.Err.find("LoadCollecterDll Fail");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(r.Err.find("LoadCollecterDll Fail", first + 1), std::string::npos);
}

// All three libraries share one folder. The collector's report file lands under ServerLog in that
// folder because RunProbe sets MAPSERVER_ROOT to it. The expected report line is the probe's
// EventReport arguments joined by tabs.
TEST(BindingLoad, EveryLibraryBindsFromTheExecutableFolder) {
    TempDir dir;
    CopyFromBuild("BindingProbe", dir.Path(), "BindingProbe");
    for (const char* lib : {"libQuillog.so", "libTickwell.so", "libHalcyonCollector.so"})
        CopyFromBuild(lib, dir.Path(), lib);
    ProbeResult q = RunProbe(dir.Path(), "quillog");
    EXPECT_EQ(q.ExitCode, 0);
    EXPECT_TRUE(HasLine(q.Out, "bound 1"));
    ProbeResult t = RunProbe(dir.Path(), "tickwell");
    EXPECT_TRUE(HasLine(t.Out, "bound 1 left -1 life -1 correct 0")) << t.Out << t.Err;
    ProbeResult c = RunProbe(dir.Path(), "collector");
    EXPECT_TRUE(HasLine(c.Out, "report 1 1")) << c.Out << c.Err;
    EXPECT_TRUE(HasLine(c.Err, "[NOTICE] LoadCollecterDll Ok!  path: " + PathAppend(dir.Path(), "libHalcyonCollector.so")))
        << c.Err;
    std::string report;
    ASSERT_TRUE(ReadWholeFile(PathAppend(dir.Path(), "ServerLog/EventReport.txt"), report));
    EXPECT_NE(report.find("\ta\tb\tc\td\t1\te\n"), std::string::npos) << report;
}

TEST(BindingLoad, PythonDataModuleThatDoesNotLoadFreesTheLogAndEndsWith255) {
    // Both a file of plain text and an empty file have to fail to load in the same way.
    for (const char* content : {"not a library", ""}) {
        SCOPED_TRACE(*content ? content : "empty file");
        TempDir dir;
        CopyFromBuild("BindingProbe", dir.Path(), "BindingProbe");
        CopyFromBuild("libQuillog.so", dir.Path(), "libQuillog.so");
        // Write returns the full path, which the expected log line quotes.
        const std::string module = dir.Write("Script/_IpyGameData.pyd", content);
        ProbeResult r = RunProbe(dir.Path(), "pydata");
        // Exit status 255 is expected even though the probe's main would return 0 if it got that
        // far.
        EXPECT_EQ(r.ExitCode, 255) << r.Err;
        EXPECT_EQ(r.Out, ""); // nothing after the failed load ran
        std::string log;
        ASSERT_TRUE(ReadWholeFile(PathAppend(dir.Path(), "probe.txt"), log));
        EXPECT_NE(log.find("\tERROR\tLoad DLL " + module + " fail!\n"), std::string::npos) << log;
        // The line written while the process ends found no logger any more.
        EXPECT_TRUE(HasLine(r.Err, "[NOTICE] ending")) << r.Err;
        EXPECT_EQ(log.find("ending"), std::string::npos) << log;
    }
}
