#pragma once
#include <atomic>
#include <filesystem>
#include <ostream>
#include <signal.h>
#include <string>
#include <string_view>

#include "sitedata/saved_data_cleanup.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/saved_data_save.h"
#include "sitedata/site_data_progress.h"

// What the commands on saved data share: the start of a session, progress
// lines, and Ctrl-C as the stop command.
namespace corvane::cli {

// Status texts as plain lines; a text that differs from the last one only
// in its numbers (a running count) is left out.
class LineProgress : public SaveObserver, public SiteDataProgress {
public:
    explicit LineProgress(std::ostream& err) : err_(err) {}
    void status(const std::string& text) override { show(text); }
    void text(std::string_view text) override { show(std::string(text)); }

private:
    void show(const std::string& text);
    std::ostream& err_;
    std::string last_;
};

struct Session {
    std::filesystem::path folder;
    SavedDataRegistry registry;
    CleanupResult cleanup;
};

// What the program does at start: the older configuration moved in and the
// registry cleaned.
Session startSession(std::ostream& err);

// While it lives, the first Ctrl-C sets `flag` (the work then ends and keeps
// what it has); a second ends the program at once.
class StopOnInterrupt {
public:
    explicit StopOnInterrupt(std::atomic<bool>& flag);
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

private:
    struct sigaction previous_ {};
};

}  // namespace corvane::cli
