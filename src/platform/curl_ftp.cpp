/*
 * Anonymous FTP over libcurl in two forms: CurlFtpSession keeps one easy handle and a current
 * folder of its own, and downloadCurlFtp fetches one file on a fresh handle. The session logs in
 * by fetching the root without a body, then tracks the folder itself: setCurrentFolder changes
 * cwd_ only after the server accepted the absolute path, and find lists cwd_ anew on each call.
 * Every session transfer goes to an absolute folder address built from cwd_, so the server's own
 * current folder never matters. Server replies are gathered line by line into lastReply_ for the
 * caller to show.
 */
#include "platform/curl_ftp.h"

#include <fnmatch.h>

#include <vector>

#include "common/error.h"
#include "common/percent_encoding.h"
#include "platform/curl_common.h"
#include "platform/ftp_listing.h"

namespace corvane {

using namespace curlsupport;

namespace {

constexpr const char* kAnonymousPassword = "anonymous@";

// An anonymous login to the address, direct (a proxy never carries FTP
// here), with the receive time-out as connect and stall limit.
void applyFtpLogin(CURL* easy, const HttpClientOptions& options, const std::string& url) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    applyCommon(easy, options, url);
    // applyCommon may have set a proxy from the options; this empty one overrides it so FTP goes
    // direct.
    if (!options.proxyServer.empty()) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // Only ftp is allowed, so an address of any other scheme fails instead of being fetched.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_USERNAME, "anonymous");
    curl_easy_setopt(easy, CURLOPT_PASSWORD, kAnonymousPassword);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeoutSeconds(options.receiveTimeout));
    // Less than one byte a second for the whole receive time-out ends the transfer as stalled:
    // 30000 ms gives a 30-second limit.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeoutSeconds(options.receiveTimeout));
}

// "/a/b/../c" to "/a/c"; the result always starts with "/".
std::string normalisePath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    // The bound includes path.size() so the part after the last "/" is read: "a//./b/.." gives
    // "/a", and ".." at the root is dropped.
    while (i <= path.size()) {
        const std::size_t end = std::min(path.find('/', i), path.size());
        const std::string_view part = path.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        i = end + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

class CurlFtpSession final : public FtpSession {
public:
    CurlFtpSession(const HttpClientOptions& options, const std::string& host, int port)
        : options_(options), base_("ftp://" + host + ":" + std::to_string(port)) {
        easy_ = curl_easy_init();
        // Construction throws Error when no handle can be made, and connectCurlFtp lets it
        // through.
        if (!easy_) throw Error("通信ライブラリを初期化できません。");
    }
    ~CurlFtpSession() override { curl_easy_cleanup(easy_); }
    CurlFtpSession(const CurlFtpSession&) = delete;
    CurlFtpSession& operator=(const CurlFtpSession&) = delete;

    bool login() {
        // The body-less fetch of the root only logs in; the trailing "/" makes libcurl treat the
        // address as a folder.
        if (!perform(base_ + "/", true)) return false;
        const char* entry = nullptr;
        curl_easy_getinfo(easy_, CURLINFO_FTP_ENTRY_PATH, &entry);
        // The entry path is where the server put the login; the session starts there, or at "/"
        // when the server gave none.
        cwd_ = normalisePath(entry && *entry ? entry : "/");
        return true;
    }

    std::optional<std::string> currentFolder() override { return cwd_; }

    bool setCurrentFolder(const std::string& path) override {
        // A relative path is taken from cwd_: with cwd_ "/pub", "../etc" becomes "/etc".
        const std::string target = normalisePath(path.starts_with("/") ? path : cwd_ + "/" + path);
        if (!perform(folderUrl(target), true)) return false;
        // cwd_ changes only after the server accepted the folder, so a failed change leaves the
        // session where it was.
        cwd_ = target;
        return true;
    }

    std::optional<std::vector<FtpEntry>> find(const std::string& pattern) override {
        // Cleared first, because onData appends across transfers.
        listing_.clear();
        // nullopt only when the listing transfer failed; a folder with no matching entries gives
        // an empty list.
        if (!perform(folderUrl(cwd_), false)) return std::nullopt;
        std::vector<FtpEntry> out;
        const auto now = std::chrono::system_clock::now();
        std::size_t i = 0;
        while (i < listing_.size()) {
            std::size_t end = listing_.find('\n', i);
            if (end == std::string::npos) end = listing_.size();
            // One `now` serves every line, so a whole listing is read against the same moment.
            auto entry = parseFtpListLine(std::string_view(listing_).substr(i, end - i), now);
            // With no flags fnmatch matches case-sensitively and a leading dot needs no explicit
            // match; an empty pattern takes every entry.
            if (entry && entry->name != "." && entry->name != ".." &&
                (pattern.empty() || fnmatch(pattern.c_str(), entry->name.c_str(), 0) == 0))
                out.push_back(std::move(*entry));
            i = end + 1;
        }
        return out;
    }

    std::string lastReply() const override { return lastReply_; }

private:
    // Absolute, so the login folder does not matter.
    std::string folderUrl(const std::string& absPath) const {
        std::string url = base_ + "/%2F";
        std::size_t i = 1;
        while (i < absPath.size()) {
            std::size_t end = absPath.find('/', i);
            if (end == std::string::npos) end = absPath.size();
            url += percentEncodeUnreserved(std::string_view(absPath).substr(i, end - i)) + "/";
            i = end + 1;
        }
        return url;
    }

    bool perform(const std::string& url, bool noBody) {
        // The one handle serves all of the session's transfers, so every option is set again on
        // each call; keeping the handle also lets libcurl reuse its connection.
        applyFtpLogin(easy_, options_, url);
        // Sends the whole folder path in one CWD instead of one command per level.
        curl_easy_setopt(easy_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(easy_, CURLOPT_NOBODY, noBody ? 1L : 0L);
        // A full listing rather than bare names, so each line holds more than the name.
        curl_easy_setopt(easy_, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(easy_, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds(options_.receiveTimeout));
        // libcurl hands FTP server replies to the header callback, line by line.
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlFtpSession::onReply);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlFtpSession::onData);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        return curl_easy_perform(easy_) == CURLE_OK;
    }

    static std::size_t onReply(char* data, std::size_t size, std::size_t n, void* user) {
        auto* self = static_cast<CurlFtpSession*>(user);
        const std::string_view line(data, size * n);
        self->reply_.append(line);
        // "226 Done" ends a reply; "226-..." lines continue it.
        if (line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
            std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2])) &&
            line[3] == ' ') {
            // A multi-line reply is kept whole: "230-Hello\r\n" then "230 Ready\r\n" give
            // "230-Hello\r\n230 Ready".
            self->lastReply_ = std::string(trim(self->reply_));
            self->reply_.clear();
        }
        // Returning fewer bytes than given would make libcurl abort the transfer.
        return size * n;
    }

    static std::size_t onData(char* data, std::size_t size, std::size_t n, void* user) {
        static_cast<CurlFtpSession*>(user)->listing_.append(data, size * n);
        return size * n;
    }

    HttpClientOptions options_;
    std::string base_;
    CURL* easy_ = nullptr;
    std::string cwd_ = "/";
    std::string listing_;
    std::string reply_;
    std::string lastReply_;
};

std::size_t writeToFile(char* data, std::size_t size, std::size_t n, void* user) {
    // A short write returns less than size * n, which makes libcurl fail the transfer with a write
    // error.
    return std::fwrite(data, 1, size * n, static_cast<std::FILE*>(user));
}

}  // namespace

std::unique_ptr<FtpSession> connectCurlFtp(const HttpClientOptions& options, const std::string& host, int port) {
    auto session = std::make_unique<CurlFtpSession>(options, host, port);
    // A failed login gives null, and the unique_ptr frees the session and its handle.
    if (!session->login()) return nullptr;
    return session;
}

bool downloadCurlFtp(const HttpClientOptions& options, const std::string& url, std::FILE* out) {
    // A handle of its own, apart from any session; `out` stays open and remains the caller's to
    // close.
    CURL* easy = curl_easy_init();
    if (!easy) return false;
    applyFtpLogin(easy, options, url);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, out);
    const CURLcode rc = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return rc == CURLE_OK;
}

}  // namespace corvane
