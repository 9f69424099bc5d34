#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What the "UserLogs" folder may hold: a flood of refused logins (up to 16 MiB each) must not fill
// the disk. Past either bound no dump is written until the operators empty the folder.
struct UserLogBudget {
    size_t MaxFiles;
    uint64_t MaxBytes;
};
inline constexpr UserLogBudget kUserLogBudget{100, 64ull * 1024 * 1024};

// Writes length bytes of data to the executable's folder + "UserLogs/" + name (owner-only, replacing
// a file of that name), within kUserLogBudget. A failure is only logged; false when nothing was
// written.
bool SaveUserLog(const std::string& name, const void* data, int length);
// The same into folder, within budget. Only the first dump the budget keeps out is logged, until
// a dump is written again.
bool SaveUserLogWithin(const std::string& folder, const std::string& name, const void* data, int length,
                       const UserLogBudget& budget);
