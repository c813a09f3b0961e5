#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "checks/link_check_outcome.h"
#include "platform/http_client.h"

// Checking ftp:// links by looking them up in the server's listings.
namespace corvane {

// What the check is doing, for the status bar's second panel.
struct FtpCheckStep {
    enum class Kind {
        Connecting,       // host
        CannotConnect,    // host
        Connected,        // host: reading its information
        FolderRefused,    // path: cannot change to it
        FileMissing,      // name
        FolderMissing,    // path
    } kind;
    std::string text;
};

// One per run: keeps the connection while consecutive links name the same
// host, and the hosts that could not be reached.
class FtpLinkChecker {
public:
    using StepShown = std::function<void(const FtpCheckStep&)>;
    // `background`: the form of the checker beside a crawl, whose reply
    // texts read "Error: " + reply.
    FtpLinkChecker(HttpClient& client, bool background, StepShown shown = {});

    LinkCheckOutcome check(std::string_view address);

private:
    LinkCheckOutcome checkOnce(std::string_view address, bool& again);
    bool connect(const std::string& host);
    std::string replyOr(std::string fallback) const;

    HttpClient& client_;
    bool background_;
    StepShown shown_;
    std::unique_ptr<FtpSession> session_;
    std::string connectedHost_;
    std::set<std::string> failedHosts_;
};

}  // namespace corvane
