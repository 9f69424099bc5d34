#pragma once
#include "tests/GameServer/TestGameServer.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The real MapServer run as the map manager runs it, for end-to-end tests: a run folder laid from
// the build (executable, sibling libraries, script modules) and a fixture world, the server started
// headless there, its control socket driven through scripts/control.py, a test GameServer beside it
// and its log read back. On destruction the server is closed as its operator closes it (Stop), the
// GameServer ended and the server's status block removed. The server's standard output and error go
// to a file of the run folder; a sanitizer's report there fails the test.
class ServerHarness {
public:
    using Ms = std::chrono::milliseconds;
    static constexpr const char* kProcess = "SampleMap_1";
    static const std::vector<std::string>& DefaultParams();

    // world: a folder of tests/data laid over the sample world of data/ (empty: the sample alone).
    // process: the name of the sample map's process (its map list and settings rows are renamed);
    // empty gives a name of this harness's own. The status block is named after it and shared by
    // every server of the name on the host, so no test takes the sample's own name for a server:
    // it would read, and remove, the block of a sample server running beside the suite.
    explicit ServerHarness(const std::string& world = "harness", const std::string& process = std::string());
    // The folder the run folders are laid from (MapServer, its libraries, ScriptModules): this
    // build's bin/ unless set, so a benchmark can run another build's server beside this one.
    static void SetBinFolder(const std::string& folder);
    ~ServerHarness();
    ServerHarness(const ServerHarness&) = delete;
    ServerHarness& operator=(const ServerHarness&) = delete;

    const std::string& Folder() const { return m_Dir.Path(); }
    const std::string& Process() const { return m_Process; }
    // The shared-memory name of the process's status block, without the leading "/".
    std::string StatusBlockName() const;
    void Write(const std::string& relative, const std::string& content) const;
    // Sets one cell of this process's settings row (the column is added when missing).
    void SetSetting(const std::string& key, const std::string& value);
    void RemoveSetting(const std::string& key);

    // The test GameServer, listening on a free port that the settings row names.
    TestGameServer& GameServer() { return m_GameServer; }
    uint16_t GameServerPort() const { return m_Port; }

    // Sets (or, without a value, removes) a variable of the server's environment at the next Launch,
    // after the harness's own (QT_QPA_PLATFORM=offscreen, MAPSERVER_ROOT).
    void SetEnvironment(const std::string& name, std::optional<std::string> value);
    // The next Launch starts the server as nohup does, the hang-up ignored; otherwise the server gets
    // the hang-up's default end whatever the test run ignores.
    void IgnoreHangUp(bool ignore) { m_IgnoreHangUp = ignore; }

    // Starts the server with the parameters (process name first); false when it cannot be started.
    // Without parameters: DefaultParams with this harness's process name (Params).
    bool Launch();
    bool Launch(const std::vector<std::string>& params);
    // DefaultParams with this harness's process name, and the extra ones after them.
    std::vector<std::string> Params(const std::vector<std::string>& extra = {}) const;
    pid_t Pid() const { return m_Pid; }
    bool IsRunning();
    // Exit code once the process ended within the wait (a signal death gives 128 + the signal).
    std::optional<int> WaitExit(Ms wait = Ms(20000));
    void Signal(int signal) const;
    // Closes a running server as its operator does (SIGTERM: the console's close road) and waits for
    // its exit; one that is still running after the wait, or that dies of another signal, is killed
    // and fails the test. Then checks its output (see SanitizerReport). The exit code, if it ended.
    static constexpr Ms kStopWait = Ms(60000);
    std::optional<int> Stop(Ms wait = kStopWait);
    // A hard kill (SIGKILL), for tests of what survives one; the output is checked all the same.
    void Kill();
    // The first sanitizer report in the server's output, empty when there is none. Stop, Kill and
    // the destructor fail the test on one they have not reported yet.
    std::string SanitizerReport() const;

    // Standard output and error of the server, and its log file (process: this harness's when empty).
    std::string Output() const;
    std::string Log(const std::string& process = std::string()) const;
    std::string OutputAndLog() const { return Output() + Log(); }
    size_t Count(const std::string& text) const;
    // Polls until the predicate holds (asked with output and log) or the wait ends.
    bool WaitUntil(const std::function<bool()>& done, Ms wait = Ms(20000));
    bool WaitForText(const std::string& text, Ms wait = Ms(20000));
    bool WaitForCount(const std::string& text, size_t count, Ms wait = Ms(20000));

    // A map manager message through scripts/control.py; false when it reports a failure.
    bool Control(const std::string& message, const std::string& text = std::string(),
                 const std::string& process = std::string());
    std::string ControlSocket(const std::string& process = std::string()) const;
    // The status block as scripts/status.py prints it for this process: field name to value text,
    // empty when the tool found no block.
    std::map<std::string, std::string> ReadStatus() const;

    // Waits for the control socket, sends Start and waits until the GameServer has the link and
    // the server's threads run.
    bool StartAndConnect(Ms wait = Ms(30000));
    bool WaitForStartedUp(Ms wait = Ms(30000));

private:
    std::string SettingsPath() const;
    std::string OutputPath() const;
    std::string LogPath(const std::string& process = std::string()) const;
    void ExpectNoNewSanitizerReport();
    const std::string& Named(const std::string& process) const { return process.empty() ? m_Process : process; }

    TempDir m_Dir;
    std::string m_Process;
    TestGameServer m_GameServer;
    uint16_t m_Port = 0;
    pid_t m_Pid = -1;
    std::optional<int> m_ExitCode;
    size_t m_OutputChecked = 0; // the output up to here was checked for sanitizer reports
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Environment;
    bool m_IgnoreHangUp = false;
};

size_t CountText(const std::string& text, const std::string& fragment);
