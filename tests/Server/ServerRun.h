#pragma once
#include <functional>
#include <string>
#include <vector>

// The map server installed into a folder of its own (executable, sibling libraries, the files the
// test writes) and run headless there, as the map manager starts it.
class ServerInstall {
public:
    // folder: an empty folder; the built executable and libraries are copied into it.
    explicit ServerInstall(std::string folder);
    const std::string& Folder() const { return m_Folder; }
    void Write(const std::string& relative, const std::string& content) const;
    // Copies a file or folder of the sample world in data/.
    void CopySample(const std::string& relative) const;

    struct Result {
        bool Exited = false; // false: still running when the wait ended (it was then killed)
        int ExitCode = -1;
        std::string Output;  // standard output and error
    };
    // Runs the server with the parameters; waits until it exits, its output or its log holds
    // untilText, or the wait runs out. A server still running is then killed.
    Result Run(const std::vector<std::string>& params, const std::string& untilText = std::string(),
               int waitMs = 20000) const;
    // The same, waiting until done answers true (asked with the output and the log so far).
    Result Run(const std::vector<std::string>& params, const std::function<bool(const std::string&)>& done,
               int waitMs) const;
    // The server's log file for that process name, empty when there is none.
    std::string ReadLog(const std::string& processName) const;

private:
    std::string m_Folder;
};
