#pragma once
// Runs a shell command as a child process and keeps what it wrote and how it ended, for tests of
// code that must end or block a whole process.
#include "tests/support/SanitizerReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

struct ChildResult {
    std::string Output;
    int ExitCode = -1; // -1 when the child could not start or did not exit normally
};

inline ChildResult RunChild(const std::string& command) {
    ChildResult r;
    FILE* f = popen(command.c_str(), "r");
    if (!f)
        return r;
    char buf[512];
    while (fgets(buf, sizeof(buf), f))
        r.Output += buf;
    const int status = pclose(f);
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A caller that reads only the output would miss a fault the child's sanitizer reported (with
    // its standard error taken in, as every caller here does).
    const std::string report = FindSanitizerReport(r.Output);
    if (!report.empty())
        ADD_FAILURE() << "a sanitizer report in the output of " << command << ":\n" << report;
    return r;
}
