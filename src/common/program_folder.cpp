/*
 * Picks and creates the program folder in a fixed order of preference, reading the environment on
 * each call; configFilePath goes through it, so it too creates the folder.
 */
#include "common/program_folder.h"

#include <unistd.h>

#include <cstdlib>

#include "common/error.h"

namespace corvane {
namespace {

std::filesystem::path executableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // On a system without /proc the empty path sends programFolder to the user data folder.
    if (ec) return {};
    return exe.parent_path();
}

std::filesystem::path userDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "corvane";
    const char* home = std::getenv("HOME");
    // An unset or empty HOME puts the folder under /tmp.
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share" / "corvane";
}

}  // namespace

std::filesystem::path programFolder() {
    std::filesystem::path folder;
    if (const char* env = std::getenv("CORVANE_HOME"); env && *env) {
        folder = env;
    } else {
        folder = executableFolder();
        // An executable folder that this process cannot write to falls through to the user data
        // folder.
        if (folder.empty() || ::access(folder.c_str(), W_OK) != 0) folder = userDataFolder();
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw Error("プログラムのフォルダを作成できません: " + folder.string());
    return folder;
}

std::filesystem::path configFilePath() {
    return programFolder() / "CORVX.ini";
}

}  // namespace corvane
