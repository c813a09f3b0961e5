/*
 * Checks one ftp address by connecting, listing folders and looking the target up, and fills a
 * LinkCheckOutcome with status, date, size, type and image. check calls checkOnce and, for a name
 * without extension that is no file, calls it again with a trailing slash to treat it as a folder.
 * One session is kept while addresses share a host, and a host that failed to connect is
 * remembered and not tried again by this checker.
 */
#include "checks/ftp_link_check.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "checks/link_image.h"
#include "common/ascii.h"
#include "common/datetime.h"

namespace corvane {

namespace {

constexpr std::string_view kFolderType = "ディレクトリ";

// Cuts spaces and tabs from both ends; listing names are compared after this in the folder lookup.
std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

// Keeps the dot and only the last extension: "a.tar.gz" gives ".gz", and "README" gives an empty
// string.
std::string extensionOf(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

void setDate(LinkCheckOutcome& out, const std::optional<TimePoint>& when) {
    // An entry without a time gets the no-response mark and an empty sortable value.
    if (!when) {
        out.date = kCheckNoResponse;
        out.dateValue.clear();
        return;
    }
    out.dateValue = formatDayCount(toDayCount(*when));
    out.date = formatDateTime(*when);
}

// "host" or "host:port" of an ftp address.
std::pair<std::string, int> hostAndPort(const std::string& host) {
    // Examples: "host:2121" gives host and 2121; "[::1]" has a ']' after its last colon and stays
    // whole with port 21; "host:0" or "host:x" fall back to the whole text and 21.
    const auto colon = host.rfind(':');
    if (colon == std::string::npos || host.find(']', colon) != std::string::npos) return {host, 21};
    int port = 0;
    const char* end = host.data() + host.size();
    const auto [p, ec] = std::from_chars(host.data() + colon + 1, end, port);
    if (ec != std::errc() || p != end || port <= 0 || port > 65535) return {host, 21};
    return {host.substr(0, colon), port};
}

}  // namespace

FtpLinkChecker::FtpLinkChecker(HttpClient& client, bool background, StepShown shown)
    : client_(client), background_(background), shown_(std::move(shown)) {}

std::string FtpLinkChecker::replyOr(std::string fallback) const {
    std::string reply = session_ ? session_->lastReply() : std::string();
    if (reply.empty()) return fallback;
    // Line breaks of a reply would split the entry's record.
    for (char& c : reply)
        if (c == '\r' || c == '\n') c = ' ';
    // The fallback texts already start with "Error:", so only a server reply gets the prefix in
    // background checks.
    return background_ ? "Error: " + reply : reply;
}

bool FtpLinkChecker::connect(const std::string& host) {
    // The session is reused only for the same host text; any other host drops it first, so a
    // failed connect leaves no session.
    if (session_ && connectedHost_ == host) return true;
    session_.reset();
    connectedHost_.clear();
    const auto [name, port] = hostAndPort(host);
    session_ = client_.connectFtp(name, port);
    if (!session_) return false;
    connectedHost_ = host;
    return true;
}

LinkCheckOutcome FtpLinkChecker::check(std::string_view address) {
    bool again = false;
    LinkCheckOutcome out = checkOnce(address, again);
    if (again) {
        // A name without extension that is no file: once more as a folder.
        session_.reset();
        connectedHost_.clear();
        bool ignored = false;
        out = checkOnce(std::string(address) + "/", ignored);
    }
    return out;
}

LinkCheckOutcome FtpLinkChecker::checkOnce(std::string_view address, bool& again) {
    auto show = [&](FtpCheckStep::Kind kind, std::string text) {
        if (shown_) shown_({kind, std::move(text)});
    };
    LinkCheckOutcome out;
    out.status = "FTP";
    out.date = out.size = out.type = kCheckNoResponse;
    auto finish = [&](bool failed) {
        out.failed = failed;
        chooseLinkImage(out, false, "", "");
        return out;
    };

    std::string_view rest = address.substr(std::min<std::size_t>(6, address.size()));  // after "ftp://"
    const std::size_t slash = rest.find('/');
    const std::string host(rest.substr(0, slash));
    std::string path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
    const std::size_t last = path.rfind('/');
    std::string directory = last == std::string::npos ? std::string() : path.substr(0, last);
    std::string file = last == std::string::npos ? std::string() : path.substr(last + 1);
    std::string entryToFind;
    if (file.empty() && !directory.empty()) {
        // A folder address: its last segment is looked up in its parent.
        const std::size_t up = directory.rfind('/');
        entryToFind = directory.substr(up + 1);
        directory = directory.substr(0, up);
    }
    if (directory == "/") directory.clear();

    // The comma expression shows Connecting only for a host that has not already failed; either
    // failure records the host and drops the session.
    if (failedHosts_.count(host) || (show(FtpCheckStep::Kind::Connecting, host), !connect(host))) {
        failedHosts_.insert(host);
        out.status = replyOr("Error: Host " + host + " is not found.");
        session_.reset();
        connectedHost_.clear();
        show(FtpCheckStep::Kind::CannotConnect, host);
        return finish(true);
    }
    show(FtpCheckStep::Kind::Connected, host);
    bool failed = false;
    session_->currentFolder();
    if (!directory.empty() && !session_->setCurrentFolder(directory)) {
        show(FtpCheckStep::Kind::FolderRefused, directory);
        // A refused folder marks the outcome failed, but the lookup still runs in whatever folder
        // is current.
        failed = true;
    }

    if (!file.empty()) {
        const auto entries = session_->find(file);
        std::optional<FtpEntry> match;
        if (entries)
            for (const FtpEntry& e : *entries)
                // Asking for a folder's name lists what is inside it.
                if (!e.folder && equalsNoCase(e.name, file)) {
                    match = e;
                    break;
                }
        if (match) {
            out.status = "FTP OK";
            setDate(out, match->lastWrite);
            out.size = std::to_string(static_cast<std::uint32_t>(match->size));
            // The type is the extension with its dot followed by a fixed suffix.
            out.type = extensionOf(file) + "ファイル";
            out.failed = failed;
            chooseLinkImage(out, false, asciiLowerCopy(extensionOf(file)), file);
            return out;
        }
        // With no match, a name without extension may be a folder; this outcome is left unfinished
        // because check discards it and retries.
        if (extensionOf(file).empty()) {
            again = true;
            return out;
        }
        show(FtpCheckStep::Kind::FileMissing, file);
        out.status = replyOr("Error: File " + file + "is not found.");
        return finish(true);
    }

    if (!entryToFind.empty()) {
        const std::string target = directory + "/" + entryToFind;
        const auto entries = session_->find();
        if (entries)
            for (const FtpEntry& e : *entries) {
                if (!equalsNoCase(trimmed(e.name), entryToFind)) continue;
                // An entry not marked as a folder still counts when the server lets the client
                // change into it.
                if (!e.folder && !session_->setCurrentFolder(target)) continue;
                out.status = "FTP OK";
                setDate(out, e.lastWrite);
                out.size = "-";
                out.type = kFolderType;
                return finish(failed);
            }
        // No listing entry matched, but a successful change into the folder still proves it
        // exists, only without a date.
        if (session_->setCurrentFolder(target)) {
            out.status = "FTP OK";
            out.date = kCheckNoResponse;
            out.dateValue.clear();
            out.size = "-";
            out.type = kFolderType;
            return finish(failed);
        }
        show(FtpCheckStep::Kind::FolderMissing, target);
        out.status = replyOr("Error: Directory " + target + " is not found.");
        return finish(true);
    }

    // The host alone: the newest entry of its first folder dates it.
    std::optional<TimePoint> newest;
    // The listing is of the folder that is current after connecting; with no dated entries the
    // date gets the no-response mark.
    if (const auto entries = session_->find())
        for (const FtpEntry& e : *entries)
            if (e.lastWrite && (!newest || *e.lastWrite > *newest)) newest = e.lastWrite;
    out.status = "FTP OK";
    setDate(out, newest);
    out.size = "-";
    out.type = "ホスト";
    return finish(failed);
}

}  // namespace corvane
