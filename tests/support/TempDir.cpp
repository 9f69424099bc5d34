/*
 * Makes a uniquely named folder under the system's temporary folder, writes files below it and
 * removes it whole on destruction. TestDataDir finds the committed fixtures: first the
 * MAPSERVER_TEST_DATA variable, then a search upward from the running program, then a configured
 * source path. If none of these holds a gamedata folder, the process ends.
 */
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mapserver-test-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so afterwards the string holds the path it
    // created.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_Path = tmpl;
}

TempDir::~TempDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& content) const {
    std::filesystem::path p = std::filesystem::path(m_Path) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
    return p.string();
}

namespace {
bool HoldsFixtures(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder / "gamedata", ec);
}

// The repository's fixtures found from the program's own place: a build tree inside the checkout
// (build/bin/<program>) finds them above it, any other one where it was configured from.
std::string FindFixtures() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (std::filesystem::path up = self.parent_path(); !up.empty() && up != up.root_path(); up = up.parent_path())
            if (HoldsFixtures(up / "tests" / "data"))
                return (up / "tests" / "data").string();
#ifdef MAPSERVER_SOURCE_TEST_DATA
    if (HoldsFixtures(MAPSERVER_SOURCE_TEST_DATA))
        return MAPSERVER_SOURCE_TEST_DATA;
#endif
    std::fprintf(stderr, "%s: no test data found above %s; set MAPSERVER_TEST_DATA to the repository's tests/data\n",
                 self.filename().c_str(), self.parent_path().c_str());
    std::exit(2);
}
} // namespace

std::string TestDataDir() {
    if (const char* d = getenv("MAPSERVER_TEST_DATA"))
        return d;
    // The search runs once per process, but the variable is read again on each call.
    static const std::string found = FindFixtures();
    return found;
}
