#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace corvane::test {

// A fixture under tests/data/reports (CORVANE_TEST_DATA, else found from
// the place of this file as the build names it).
inline std::filesystem::path reportsFixture(const char* name) {
    namespace fs = std::filesystem;
    if (const char* root = std::getenv("CORVANE_TEST_DATA")) return fs::path(root) / "reports" / name;
    fs::path source = __FILE__;
    if (source.is_relative()) source = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / source;
    return source.parent_path().parent_path() / "data" / "reports" / name;
}

// The day count of a calendar date at midnight.
inline double dayCountOf(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return static_cast<double>((sys_days{year{y} / month{m} / day{d}} - sys_days{year{1899} / December / 30}).count());
}

}  // namespace corvane::test
