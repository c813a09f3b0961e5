#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.h"

// The HTTP and FTP client every network access goes through. Each thread
// opens its own client; a client and what it returns stay on that thread.
namespace corvane {

// A header value, status line or final address that does not fit this
// buffer (terminator included) counts as absent.
inline constexpr std::size_t kHttpInfoBuffer = 1024;
// The size of one body block callers read.
inline constexpr std::size_t kHttpReadBlock = 1025;

struct HttpClientOptions {
    std::string userAgent;
    // Empty: the system proxy (http_proxy, https_proxy, no_proxy). Else a
    // named proxy, "host:port" or "https=host:port http=host:port", with no
    // bypass list.
    std::string proxyServer;
    // Sent to a proxy only, when both are set.
    std::string proxyUserName;
    std::string proxyPassword;
    // No cache exists here, so every request fails as unreachable.
    bool offline = false;
    // A request that receives nothing for this long ends.
    std::chrono::milliseconds receiveTimeout{30000};
    // A request still running this long after its answer was first waited
    // for ends as timed out, however steadily the server trickles.
    std::chrono::milliseconds timeLimit{120000};
    // Asked often by a thread waiting on a request, so it must be cheap;
    // true ends the request at once as failed, in whatever phase it is.
    std::function<bool()> stopped;
};

// One header line. Names and values holding CR, LF or NUL are refused.
struct HttpHeaderLine {
    std::string name;
    std::string value;
    bool operator==(const HttpHeaderLine&) const = default;
};

struct HttpRequest {
    std::string url;
    std::vector<HttpHeaderLine> headers;
    // Set: an HTTP/1.0 POST of this form data
    // (application/x-www-form-urlencoded); else a GET over HTTP/1.1.
    std::optional<std::string> formData;
    bool operator==(const HttpRequest&) const = default;
};

// An answered request. Redirects are already followed; everything read
// describes the last response.
class HttpResponse {
public:
    virtual ~HttpResponse() = default;

    // The status code as text ("404"); absent when no status was received.
    virtual std::optional<std::string> statusCode() const = 0;
    // "HTTP/1.1 404 Not Found", without the line end.
    virtual std::optional<std::string> statusLine() const = 0;
    // The first header of that name (any case), blanks around it trimmed.
    virtual std::optional<std::string> header(std::string_view name) const = 0;
    // The address after redirects; the requested one when none was followed.
    virtual std::optional<std::string> finalUrl() const = 0;

    // Sends the same request again with basic authentication. The
    // credentials go to the scheme, host and port of the requested address
    // only, never along a redirect to another. False when nothing answered.
    virtual bool resendWithBasicAuth(const std::string& user, const std::string& password) = 0;

    // Up to size bytes of the body: the count, 0 at its end, -1 when the
    // transfer failed (time-out, lost connection). Blocks as the body
    // arrives; the whole body is never held.
    virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
};

struct FtpEntry {
    std::string name;
    bool folder = false;
    std::uint64_t size = 0;
    std::optional<TimePoint> lastWrite;
};

// An anonymous FTP login, kept open between calls.
class FtpSession {
public:
    virtual ~FtpSession() = default;
    // Absolute path of the current folder; absent when the server refused.
    virtual std::optional<std::string> currentFolder() = 0;
    // An absolute path, or one relative to the current folder.
    virtual bool setCurrentFolder(const std::string& path) = 0;
    // Entries of the current folder; with a pattern (wildcards * and ?)
    // only those whose name matches. Absent when the listing failed.
    virtual std::optional<std::vector<FtpEntry>> find(const std::string& pattern = {}) = 0;
    // The text of the server's last complete reply.
    virtual std::string lastReply() const = 0;
};

// A request sent ahead of its turn, so that several run side by side.
class PendingResponse {
public:
    virtual ~PendingResponse() = default;
    // Waits for the answer and returns what open() would have returned for
    // the request; the silence time-out counts from this call. Once only.
    virtual std::unique_ptr<HttpResponse> take() = 0;
};

// Work on an answer that has fully arrived: a copy of its headers and
// whole body, readable like any response (resending is not possible).
using AnswerWork = std::function<void(HttpResponse& copy)>;

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Null when the server could not be reached or answered nothing.
    // Throws corvane::Error for a header that is refused.
    virtual std::unique_ptr<HttpResponse> open(const HttpRequest& request) = 0;

    // Sends the request and returns at once. A client that cannot run
    // requests side by side sends it when its answer is taken.
    // `work`, when given, runs once on the client's own transfer thread as
    // soon as the answer has arrived whole without an error, unless it was
    // taken before; a client without such a thread never runs it.
    virtual std::unique_ptr<PendingResponse> begin(const HttpRequest& request, AnswerWork work = {});

    // Null when the login failed.
    virtual std::unique_ptr<FtpSession> connectFtp(const std::string& host, int port = 21) = 0;

    // An http, https or ftp address saved to a file; false when it failed,
    // and then no partial file is left behind.
    virtual bool downloadToFile(const std::string& url, const std::filesystem::path& file) = 0;

    // The local cache copy of an address. There is no shared browser cache
    // on this platform, so always absent.
    virtual std::optional<std::filesystem::path> cachedFile(const std::string& url) = 0;
};

// A named proxy setting split by scheme.
class ProxyServer {
public:
    ProxyServer() = default;
    explicit ProxyServer(std::string_view setting);
    bool empty() const { return http_.empty() && https_.empty(); }
    // "host:port" for the scheme ("http" or "https"); empty: go direct.
    const std::string& forScheme(std::string_view scheme) const;

private:
    std::string http_;
    std::string https_;
};

// The system proxy, as a named-proxy setting and a bypass list; both empty
// when none is set.
struct SystemProxy {
    std::string server;
    std::string bypass;
};
SystemProxy systemProxy();

// True when a header name or value may be sent as it stands.
bool isSafeHeaderText(std::string_view text);

}  // namespace corvane
