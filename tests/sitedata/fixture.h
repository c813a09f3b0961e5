#pragma once
#include <cstdlib>
#include <filesystem>

namespace corvane::test {

// A fixture under tests/data/sitedata. The folder comes from
// CORVANE_TEST_DATA; when a runner does not pass it on, from the place of
// this file, which the build names relative to the build folder, the
// parent of the programs' bin folder.
inline std::filesystem::path sitedataFixture(const char* name) {
    namespace fs = std::filesystem;
    if (const char* root = std::getenv("CORVANE_TEST_DATA")) return fs::path(root) / "sitedata" / name;
    fs::path source = __FILE__;
    if (source.is_relative()) source = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / source;
    return source.parent_path().parent_path() / "data" / "sitedata" / name;
}

}  // namespace corvane::test
