#include "platform/curl_http_client.h"

#include <curl/curl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "common/error.h"
#include "platform/ftp_listing.h"

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

// Body bytes held before the transfer is paused until the caller reads.
constexpr std::size_t kPauseThreshold = 256 * 1024;
constexpr long kMaxRedirects = 20;
constexpr const char* kAnonymousPassword = "anonymous@";

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::optional<std::string> fitting(std::string_view value) {
    if (value.size() >= kHttpInfoBuffer) return std::nullopt;
    return std::string(value);
}

std::string schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(url.substr(0, colon));
}

long timeoutSeconds(std::chrono::milliseconds t) {
    return std::max<long>(1, static_cast<long>((t.count() + 999) / 1000));
}

// What every transfer shares: agent, proxy and proxy credentials.
void applyCommon(CURL* easy, const HttpClientOptions& options, const std::string& url) {
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (!options.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
    if (!options.proxyServer.empty()) {
        const ProxyServer proxy(options.proxyServer);
        // An empty proxy means direct, and also keeps the environment out.
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.forScheme(schemeOf(url)).c_str());
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    }
    // Given this way they reach a proxy only, never the origin server.
    if (!options.proxyUserName.empty() && !options.proxyPassword.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, options.proxyUserName.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, options.proxyPassword.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

int statusOf(std::string_view statusLine) {
    const auto sp = statusLine.find(' ');
    if (sp == std::string_view::npos) return 0;
    int code = 0;
    for (std::size_t i = sp + 1; i < statusLine.size() && std::isdigit(static_cast<unsigned char>(statusLine[i])); ++i)
        code = code * 10 + (statusLine[i] - '0');
    return code;
}

class CurlHttpResponse;

// One client's transfers: a connection cache and a multi handle that every
// response of the client shares, so requests to one host reuse their
// connection. A client belongs to one thread, so nothing here is locked.
class TransferContext {
public:
    TransferContext() {
        share_ = curl_share_init();
        multi_ = curl_multi_init();
        if (!share_ || !multi_) throw Error("通信ライブラリを初期化できません。");
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~TransferContext() {
        curl_multi_cleanup(multi_);
        curl_share_cleanup(share_);
    }
    TransferContext(const TransferContext&) = delete;
    TransferContext& operator=(const TransferContext&) = delete;

    CURLSH* share() const { return share_; }
    bool attach(CURL* easy, CurlHttpResponse* owner) {
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) return false;
        owners_[easy] = owner;
        return true;
    }
    void detach(CURL* easy) {
        curl_multi_remove_handle(multi_, easy);
        owners_.erase(easy);
    }
    // Drives every attached transfer and tells each finished one its result.
    void perform();
    void poll(int milliseconds) { curl_multi_poll(multi_, nullptr, 0, milliseconds, nullptr); }

private:
    CURLSH* share_ = nullptr;
    CURLM* multi_ = nullptr;
    std::unordered_map<CURL*, CurlHttpResponse*> owners_;
};

class CurlHttpResponse final : public HttpResponse {
public:
    CurlHttpResponse(const HttpClientOptions& options, const HttpRequest& request,
                     std::shared_ptr<TransferContext> context)
        : options_(options), request_(request), context_(std::move(context)) {
        easy_ = curl_easy_init();
        if (!easy_) throw Error("通信ライブラリを初期化できません。");
        configure();
    }

    ~CurlHttpResponse() override {
        detach();
        if (easy_) curl_easy_cleanup(easy_);
        if (headerList_) curl_slist_free_all(headerList_);
    }

    CurlHttpResponse(const CurlHttpResponse&) = delete;
    CurlHttpResponse& operator=(const CurlHttpResponse&) = delete;

    // False when nothing answered.
    bool start() {
        launch();
        return awaitHeaders();
    }

    // Sends the request without waiting for its answer.
    void launch() {
        reset();
        lastActivity_ = Clock::now();
        if (!context_->attach(easy_, this)) {
            done_ = true;
            result_ = CURLE_FAILED_INIT;
            return;
        }
        attached_ = true;
        context_->perform();
    }

    // False when nothing answered. Silence counts from the call: a request
    // sent ahead waits for its turn, not for the server.
    bool awaitHeaders() {
        lastActivity_ = Clock::now();
        while (!finalHeaders_ && !done_) pump();
        return finalHeaders_;
    }

    std::optional<std::string> statusCode() const override {
        if (!finalHeaders_ || lines_.empty()) return std::nullopt;
        std::string_view line = lines_.front();
        const auto sp = line.find(' ');
        if (sp == std::string_view::npos) return std::nullopt;
        line.remove_prefix(sp + 1);
        const std::string_view code = line.substr(0, line.find(' '));
        if (code.empty()) return std::nullopt;
        return fitting(code);
    }

    std::optional<std::string> statusLine() const override {
        if (!finalHeaders_ || lines_.empty()) return std::nullopt;
        return fitting(lines_.front());
    }

    std::optional<std::string> header(std::string_view name) const override {
        if (!finalHeaders_) return std::nullopt;
        for (std::size_t i = 1; i < lines_.size(); ++i) {
            const std::string_view line = lines_[i];
            const auto colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            if (equalsNoCase(trim(line.substr(0, colon)), name)) return fitting(trim(line.substr(colon + 1)));
        }
        return std::nullopt;
    }

    std::optional<std::string> finalUrl() const override {
        long redirects = 0;
        curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &redirects);
        // Unredirected, the address stays as the caller wrote it rather
        // than in the library's normalised form.
        if (redirects == 0) return fitting(request_.url);
        const char* url = nullptr;
        if (curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url) return std::nullopt;
        return fitting(url);
    }

    bool resendWithBasicAuth(const std::string& user, const std::string& password) override {
        detach();
        curl_easy_setopt(easy_, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(easy_, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        // The library then sends them to the first scheme, host and port only.
        curl_easy_setopt(easy_, CURLOPT_UNRESTRICTED_AUTH, 0L);
        return start();
    }

    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        if (size == 0) return 0;
        bool waiting = false;
        while (pendingPos_ >= pending_.size()) {
            pending_.clear();
            pendingPos_ = 0;
            if (paused_) {
                paused_ = false;
                curl_easy_pause(easy_, CURLPAUSE_CONT);
                continue;
            }
            if (done_) return result_ == CURLE_OK ? 0 : -1;
            if (!waiting) {
                // The caller may have been busy: silence counts from now.
                lastActivity_ = Clock::now();
                waiting = true;
            }
            pump();
        }
        const std::size_t n = std::min(size, pending_.size() - pendingPos_);
        std::copy_n(pending_.data() + pendingPos_, n, buffer);
        pendingPos_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    void configure() {
        const std::string& url = request_.url;
        curl_easy_setopt(easy_, CURLOPT_SHARE, context_->share());
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        applyCommon(easy_, options_, url);
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlHttpResponse::onHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlHttpResponse::onBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        for (const HttpHeaderLine& h : request_.headers) {
            // "Name;" is how the library sends a header with an empty value.
            const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
            headerList_ = curl_slist_append(headerList_, line.c_str());
        }
        if (request_.formData) {
            curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.formData->size()));
            curl_easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, request_.formData->data());
            headerList_ = curl_slist_append(headerList_, "Content-Type: application/x-www-form-urlencoded");
            headerList_ = curl_slist_append(headerList_, "Accept: */*");
        } else {
            curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        }
        if (headerList_) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    }

    void reset() {
        lines_.clear();
        finalHeaders_ = false;
        done_ = false;
        result_ = CURLE_OK;
        pending_.clear();
        pendingPos_ = 0;
    }

    void detach() {
        if (!attached_) return;
        if (paused_) {
            paused_ = false;
            discard_ = true;  // what the unpause hands over belongs to nobody
            curl_easy_pause(easy_, CURLPAUSE_CONT);
            discard_ = false;
        }
        context_->detach(easy_);
        attached_ = false;
    }

public:
    void finish(CURLcode code) {
        done_ = true;
        result_ = code;
        detach();
    }

private:
    void pump() {
        context_->perform();
        if (done_) return;
        const auto silent = Clock::now() - lastActivity_;
        if (silent >= options_.receiveTimeout) {
            finish(CURLE_OPERATION_TIMEDOUT);
            return;
        }
        const auto left_ms = std::chrono::duration_cast<std::chrono::milliseconds>(options_.receiveTimeout - silent);
        context_->poll(static_cast<int>(std::clamp<long long>(left_ms.count(), 1, 100)));
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* user) {
        auto* self = static_cast<CurlHttpResponse*>(user);
        const std::size_t bytes = size * n;
        self->lastActivity_ = Clock::now();
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
            // A new response: redirects and interim answers are forgotten.
            self->lines_.assign(1, std::string(line));
            self->finalHeaders_ = false;
        } else if (line.empty()) {
            self->finalHeaders_ = self->isFinal();
        } else if (!self->lines_.empty()) {
            self->lines_.emplace_back(line);
        }
        return bytes;
    }

    // Whether the library stops at this response rather than going on.
    bool isFinal() const {
        if (lines_.empty()) return false;
        const int code = statusOf(lines_.front());
        if (code >= 100 && code < 200) return false;
        if (code >= 300 && code < 400) {
            for (std::size_t i = 1; i < lines_.size(); ++i) {
                const std::string_view line = lines_[i];
                const auto colon = line.find(':');
                if (colon != std::string_view::npos && equalsNoCase(trim(line.substr(0, colon)), "Location") &&
                    !trim(line.substr(colon + 1)).empty())
                    return false;
            }
        }
        return true;
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t n, void* user) {
        auto* self = static_cast<CurlHttpResponse*>(user);
        const std::size_t bytes = size * n;
        if (self->discard_) return bytes;
        self->lastActivity_ = Clock::now();
        if (self->pending_.size() - self->pendingPos_ >= kPauseThreshold) {
            self->paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        self->pending_.append(data, bytes);
        return bytes;
    }

    HttpClientOptions options_;
    HttpRequest request_;
    std::shared_ptr<TransferContext> context_;  // outlives the easy handle
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    bool attached_ = false;

    std::vector<std::string> lines_;  // status line, then header lines of the current response
    bool finalHeaders_ = false;
    bool done_ = false;
    CURLcode result_ = CURLE_OK;
    std::string pending_;
    std::size_t pendingPos_ = 0;
    bool paused_ = false;
    bool discard_ = false;
    Clock::time_point lastActivity_;
};

void TransferContext::perform() {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = owners_.find(msg->easy_handle);
        // finish() detaches, which erases the entry.
        if (it != owners_.end()) it->second->finish(msg->data.result);
    }
}

class CurlPendingResponse final : public PendingResponse {
public:
    explicit CurlPendingResponse(std::unique_ptr<CurlHttpResponse> response) : response_(std::move(response)) {}
    std::unique_ptr<HttpResponse> take() override {
        if (!response_ || !response_->awaitHeaders()) return nullptr;
        return std::move(response_);
    }

private:
    std::unique_ptr<CurlHttpResponse> response_;
};

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// "/a/b/../c" to "/a/c"; the result always starts with "/".
std::string normalisePath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t i = 0;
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
        if (!easy_) throw Error("通信ライブラリを初期化できません。");
    }
    ~CurlFtpSession() override { curl_easy_cleanup(easy_); }
    CurlFtpSession(const CurlFtpSession&) = delete;
    CurlFtpSession& operator=(const CurlFtpSession&) = delete;

    bool login() {
        if (!perform(base_ + "/", true)) return false;
        const char* entry = nullptr;
        curl_easy_getinfo(easy_, CURLINFO_FTP_ENTRY_PATH, &entry);
        cwd_ = normalisePath(entry && *entry ? entry : "/");
        return true;
    }

    std::optional<std::string> currentFolder() override { return cwd_; }

    bool setCurrentFolder(const std::string& path) override {
        const std::string target = normalisePath(path.starts_with("/") ? path : cwd_ + "/" + path);
        if (!perform(folderUrl(target), true)) return false;
        cwd_ = target;
        return true;
    }

    std::optional<std::vector<FtpEntry>> find(const std::string& pattern) override {
        listing_.clear();
        if (!perform(folderUrl(cwd_), false)) return std::nullopt;
        std::vector<FtpEntry> out;
        const auto now = std::chrono::system_clock::now();
        std::size_t i = 0;
        while (i < listing_.size()) {
            std::size_t end = listing_.find('\n', i);
            if (end == std::string::npos) end = listing_.size();
            auto entry = parseFtpListLine(std::string_view(listing_).substr(i, end - i), now);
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
            url += percentEncode(std::string_view(absPath).substr(i, end - i)) + "/";
            i = end + 1;
        }
        return url;
    }

    bool perform(const std::string& url, bool noBody) {
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        applyCommon(easy_, options_, url);
        if (!options_.proxyServer.empty()) curl_easy_setopt(easy_, CURLOPT_PROXY, "");
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(easy_, CURLOPT_USERNAME, "anonymous");
        curl_easy_setopt(easy_, CURLOPT_PASSWORD, kAnonymousPassword);
        curl_easy_setopt(easy_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(easy_, CURLOPT_NOBODY, noBody ? 1L : 0L);
        curl_easy_setopt(easy_, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, timeoutSeconds(options_.receiveTimeout));
        curl_easy_setopt(easy_, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds(options_.receiveTimeout));
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, timeoutSeconds(options_.receiveTimeout));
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
            self->lastReply_ = std::string(trim(self->reply_));
            self->reply_.clear();
        }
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
    return std::fwrite(data, 1, size * n, static_cast<std::FILE*>(user));
}

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(const HttpClientOptions& options) : options_(options) {
        if (!isSafeHeaderText(options_.userAgent)) throw Error("エージェント名に改行を含めることはできません。");
        globalInit();
    }

    std::unique_ptr<HttpResponse> open(const HttpRequest& request) override {
        checkHeaders(request);
        if (options_.offline || !isSafeHeaderText(request.url)) return nullptr;
        auto response = std::make_unique<CurlHttpResponse>(options_, request, context());
        if (!response->start()) return nullptr;
        return response;
    }

    std::unique_ptr<PendingResponse> begin(const HttpRequest& request) override {
        // What open() refuses or throws for is left to the turn of the request.
        if (options_.offline || !isSafeHeaderText(request.url) || !headersAcceptable(request))
            return HttpClient::begin(request);
        auto response = std::make_unique<CurlHttpResponse>(options_, request, context());
        response->launch();
        return std::make_unique<CurlPendingResponse>(std::move(response));
    }

    std::unique_ptr<FtpSession> connectFtp(const std::string& host, int port) override {
        if (options_.offline || !isSafeHeaderText(host)) return nullptr;
        auto session = std::make_unique<CurlFtpSession>(options_, host, port);
        if (!session->login()) return nullptr;
        return session;
    }

    bool downloadToFile(const std::string& url, const std::filesystem::path& file) override {
        if (options_.offline || !isSafeHeaderText(url)) return false;
        // Written beside the target and renamed, so a failure leaves no half file.
        std::string temp = file.string() + ".XXXXXX";
        const int fd = mkstemp(temp.data());
        if (fd < 0) return false;
        std::FILE* out = fdopen(fd, "wb");
        if (!out) {
            ::close(fd);
            std::filesystem::remove(temp);
            return false;
        }
        const bool ok = equalsNoCase(schemeOf(url), "ftp") ? downloadFtp(url, out) : downloadHttp(url, out);
        const bool closed = std::fclose(out) == 0;
        std::error_code ec;
        if (ok && closed) {
            std::filesystem::rename(temp, file, ec);
            if (!ec) return true;
        }
        std::filesystem::remove(temp, ec);
        return false;
    }

    std::optional<std::filesystem::path> cachedFile(const std::string&) override { return std::nullopt; }

private:
    bool downloadHttp(const std::string& url, std::FILE* out) {
        auto response = open(HttpRequest{url, {}, std::nullopt});
        if (!response) return false;
        const auto code = response->statusCode();
        if (!code || code->size() != 3 || (*code)[0] != '2') return false;
        char block[kHttpReadBlock];
        for (;;) {
            const auto n = response->read(block, sizeof block);
            if (n == 0) return true;
            if (n < 0 || std::fwrite(block, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n))
                return false;
        }
    }

    bool downloadFtp(const std::string& url, std::FILE* out) {
        CURL* easy = curl_easy_init();
        if (!easy) return false;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        applyCommon(easy, options_, url);
        if (!options_.proxyServer.empty()) curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(easy, CURLOPT_USERNAME, "anonymous");
        curl_easy_setopt(easy, CURLOPT_PASSWORD, kAnonymousPassword);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeoutSeconds(options_.receiveTimeout));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeoutSeconds(options_.receiveTimeout));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, out);
        const CURLcode rc = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        return rc == CURLE_OK;
    }

    static bool headersAcceptable(const HttpRequest& request) {
        for (const HttpHeaderLine& h : request.headers) {
            if (h.name.empty() || h.name.find_first_of(": \t") != std::string::npos || !isSafeHeaderText(h.name) ||
                !isSafeHeaderText(h.value))
                return false;
        }
        return true;
    }
    static void checkHeaders(const HttpRequest& request) {
        if (!headersAcceptable(request)) throw Error("改行を含むヘッダーは送信できません。");
    }
    const std::shared_ptr<TransferContext>& context() {
        if (!context_) context_ = std::make_shared<TransferContext>();
        return context_;
    }

    HttpClientOptions options_;
    std::shared_ptr<TransferContext> context_;
};

}  // namespace

std::unique_ptr<HttpClient> openCurlHttpClient(const HttpClientOptions& options) {
    return std::make_unique<CurlHttpClient>(options);
}

}  // namespace corvane
