/*
 * Provides the command line's shared pieces: a progress printer that drops repeats of a running
 * count, the session start, and a scoped SIGINT handler that sets a stop flag.
 */
#include "cli/cli_session.h"

#include "common/program_folder.h"
#include "config/config_migration.h"

namespace corvane::cli {

namespace {

std::atomic<bool>* g_stopFlag = nullptr;
volatile sig_atomic_t g_interrupts = 0;

extern "C" void onInterrupt(int) {
    // The first request lets the work close its files; the second ends at once.
    g_interrupts = g_interrupts + 1;
    // A second press, or a press while no flag is installed, exits with 130 without running
    // destructors.
    if (g_interrupts > 1 || !g_stopFlag) _exit(130);
    g_stopFlag->store(true);
}

}  // namespace

void LineProgress::show(const std::string& text) {
    std::string shape;
    for (char c : text)
        if (c < '0' || c > '9') shape += c;
    // Digits are stripped before comparing: after "12 files", "13 files" is skipped but "13
    // folders" is printed. Empty text is never printed and leaves last_ as it was.
    if (text.empty() || shape == last_) return;
    last_ = shape;
    err_ << text << "\n";
}

Session startSession(std::ostream& err) {
    const std::filesystem::path folder = programFolder();
    migrateConfig(folder);
    Session s{folder, SavedDataRegistry(folder / "CORVX.ini", folder), {}};
    s.cleanup = cleanUpRegistry(s.registry);
    for (auto& [name, why] : s.cleanup.unusable)
        err << "corvane-cli: 「" << name << "」は使えない登録名です: " << why << "\n";
    return s;
}

StopOnInterrupt::StopOnInterrupt(std::atomic<bool>& flag) {
    g_stopFlag = &flag;
    // The count is reset so that each guard starts with a fresh first press.
    g_interrupts = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
}

StopOnInterrupt::~StopOnInterrupt() {
    sigaction(SIGINT, &previous_, nullptr);
    g_stopFlag = nullptr;
}

}  // namespace corvane::cli
