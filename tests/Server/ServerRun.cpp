/*
 * Installs and runs the built map server in a private folder for end-to-end tests. The constructor
 * copies the executable, its lib*.so libraries and the ScriptModules tree from the build output,
 * and Write and CopySample add the test's files. Run forks the server with its output piped back,
 * then polls the output, the exit status and the process log until a stop condition or the
 * deadline. It kills a server that is still running and drains whatever is left in the pipe.
 */
#include "tests/Server/ServerRun.h"

#include "Platform/FileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

ServerInstall::ServerInstall(std::string folder) : m_Folder(std::move(folder)) {
    for (const auto& entry : fs::directory_iterator(MAPSERVER_BIN_DIR)) {
        std::string name = entry.path().filename().string();
        // Only MapServer, shared libraries whose names start with lib, and the ScriptModules
        // folder are taken; everything else in the build folder is skipped.
        if (name == "MapServer" || (name.rfind("lib", 0) == 0 && entry.path().extension() == ".so"))
            fs::copy_file(entry.path(), fs::path(m_Folder) / name, fs::copy_options::overwrite_existing);
        else if (name == "ScriptModules")
            fs::copy(entry.path(), fs::path(m_Folder) / name, fs::copy_options::recursive);
    }
}

void ServerInstall::Write(const std::string& relative, const std::string& content) const {
    fs::path path = fs::path(m_Folder) / relative;
    fs::create_directories(path.parent_path());
    // Parent folders are made first. A failed write fails the calling test through ASSERT_TRUE,
    // which returns only from this helper.
    ASSERT_TRUE(WriteFileAtomic(path.string(), content.data(), content.size()));
}

void ServerInstall::CopySample(const std::string& relative) const {
    fs::path from = fs::path(MAPSERVER_SAMPLE_DIR) / relative;
    fs::path to = fs::path(m_Folder) / relative;
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

ServerInstall::Result ServerInstall::Run(const std::vector<std::string>& params, const std::string& untilText,
                                         int waitMs) const {
    // An empty untilText never matches, so the run lasts until the server exits or the wait runs
    // out.
    return Run(
        params,
        [&untilText](const std::string& text) { return !untilText.empty() && text.find(untilText) != std::string::npos; },
        waitMs);
}

ServerInstall::Result ServerInstall::Run(const std::vector<std::string>& params,
                                         const std::function<bool(const std::string&)>& done, int waitMs) const {
    Result result;
    int out[2];
    // If the pipe cannot be made, the default Result comes back: not exited, exit code -1, and no
    // output.
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    std::string exe = (fs::path(m_Folder) / "MapServer").string();
    pid_t pid = fork();
    // In the child, stdout and stderr both go to the pipe, and O_CLOEXEC closes the original
    // descriptors at exec. If chdir or execv fails, the child leaves at once with 127, which the
    // parent then reads as the exit code.
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("MAPSERVER_ROOT", m_Folder.c_str(), 1);
        if (chdir(m_Folder.c_str()) != 0)
            _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const std::string& p : params)
            argv.push_back(const_cast<char*>(p.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes its write end so that read sees end-of-file once the child's copies close.
    close(out[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    bool open = true;
    while (std::chrono::steady_clock::now() < deadline) {
        if (open) {
            pollfd p{out[0], POLLIN, 0};
            // Each pass waits at most 20 ms for output. A read of 0 or an error marks the pipe
            // closed, and later passes sleep 10 ms instead.
            if (poll(&p, 1, 20) > 0) {
                char buffer[4096];
                ssize_t n = read(out[0], buffer, sizeof buffer);
                if (n > 0)
                    result.Output.append(buffer, static_cast<size_t>(n));
                else
                    open = false;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.Exited = true;
            // A death by signal is reported as 128 plus the signal number, so SIGKILL (9) gives
            // 137.
            result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // The condition sees the output plus the log file named after the first parameter, re-read
        // on every pass.
        if (done(result.Output + (params.empty() ? std::string() : ReadLog(params[0]))))
            break;
    }
    // A server still running at the deadline, or when done answered true, is killed and then
    // reaped.
    if (!result.Exited) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    char buffer[4096];
    ssize_t n;
    // Non-blocking reads drain what is left in the pipe without blocking.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        result.Output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    return result;
}

std::string ServerInstall::ReadLog(const std::string& processName) const {
    std::string text;
    // The read's result is ignored, so a missing log gives empty text.
    ReadWholeFile((fs::path(m_Folder) / "ServerLog" / (processName + ".txt")).string(), text);
    return text;
}
