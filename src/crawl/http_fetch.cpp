/*
 * Turns the crawl settings into requests and client options, sends page and resource requests,
 * reads headers and bodies up to a byte limit, and probes the start address. requestPage and
 * requestResource build the request, take an answer sent ahead or open a fresh one, and accept
 * only a 200 status. On 401 they retry once with the start site's credentials, but only for its
 * own origin. Both body readers share one block loop that applies the limit and the stop flag.
 */
#include "crawl/http_fetch.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "common/numbers.h"
#include "config/settings.h"
#include "config/site_values.h"
#include "crawl/http_status_text.h"
#include "crawl/server_date.h"
#include "url/url_parts.h"
#include "platform/curl_http_client.h"

namespace corvane {

namespace {

// Each byte passes through unsigned char, so bytes above 127 never reach tolower as negative
// values.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
    bool operator==(const Origin&) const = default;
};

std::optional<Origin> originOf(std::string_view url) {
    const auto sep = url.find("://");
    // Text without "://", or with an empty scheme, has no origin.
    if (sep == std::string_view::npos || sep == 0) return std::nullopt;
    Origin o;
    o.scheme = lower(url.substr(0, sep));
    std::string_view authority = url.substr(sep + 3);
    authority = authority.substr(0, kAddressHostEnd.findIn(authority));
    // User info up to the last '@' is dropped, so "u:p@host" leaves "host".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    std::string_view port;
    // A bracketed literal keeps its brackets and the colons inside them. A port is read only after
    // "]:", and a missing "]" means no origin.
    if (authority.starts_with("[")) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') port = authority.substr(close + 2);
    } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return std::nullopt;
    o.host = lower(host);
    // Only http and https get default ports. Any other scheme without a port keeps an empty one.
    if (port.empty()) port = o.scheme == "https" ? "443" : o.scheme == "http" ? "80" : "";
    while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
    o.port = std::string(port);
    return o;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

FetchResult failure(std::string status, std::string message) {
    FetchResult r;
    r.status = std::move(status);
    r.message = std::move(message);
    return r;
}

// The message of a failed request: the server's own status line when it
// can be read, else the table text.
std::string failureMessage(const HttpResponse& response, const std::string& code) {
    if (auto line = response.statusLine(); line && !line->empty()) return *line;
    return httpStatusText(code);
}

std::optional<HttpRequest> makeRequest(const FetchSettings& settings, const std::string& address,
                                       const std::string& referrer, bool post) {
    auto headers = requestHeaders(referrer);
    // A referrer that cannot go into a header yields no request, which the callers report as no
    // response.
    if (!headers) return std::nullopt;
    HttpRequest request{address, std::move(*headers), std::nullopt};
    if (post) request.formData = settings.postData;
    return request;
}

bool isPost(const FetchSettings& settings, const std::string& address) {
    // Form data goes only to the start address itself, compared as exact text, and only when post
    // data is set.
    return !settings.postData.empty() && address == settings.startAddress;
}

FetchResult send(HttpClient& client, const FetchSettings& settings, const std::string& address,
                 const std::string& referrer, bool post, std::unique_ptr<PendingResponse> ahead) {
    const auto request = makeRequest(settings, address, referrer, post);
    if (!request) return failure({}, kNoResponse);

    // The request is built even when an answer was already sent ahead, so an unusable referrer
    // fails the same way on both paths.
    std::unique_ptr<HttpResponse> response = ahead ? ahead->take() : client.open(*request);
    if (!response) return failure({}, kNoResponse);
    auto code = response->statusCode();
    if (!code) return failure({}, kNoResponse);
    // Any status whose code text contains "200" is success. Everything else ends in a failure
    // carrying the code and a message.
    if (contains(*code, "200")) return FetchResult{std::move(response), *code, {}};

    if (contains(*code, "401")) {
        // The credentials belong to the start address and are offered to
        // nothing else, whatever the other server asks.
        const bool mayAuthenticate = !settings.authUserName.empty() && !settings.authPassword.empty() &&
                                     sameOrigin(address, settings.startAddress);
        if (!mayAuthenticate) return failure(*code, httpStatusText(*code));
        if (!response->resendWithBasicAuth(settings.authUserName, settings.authPassword))
            return failure({}, kNoResponse);
        // The status is read again after resending. A second 401 or any other code falls through
        // to the general failure below.
        code = response->statusCode();
        if (!code) return failure({}, kNoResponse);
        if (contains(*code, "200")) return FetchResult{std::move(response), *code, {}};
    }
    return failure(*code, failureMessage(*response, *code));
}

BodyEnd readBlocks(HttpResponse& response, const std::function<bool(const char*, std::size_t)>& sink,
                   const BodyProgress& progress, const std::atomic<bool>* stop, std::uint64_t limit) {
    // One block of kHttpReadBlock bytes on the stack is reused for every read.
    char block[kHttpReadBlock];
    std::uint64_t total = 0;
    for (;;) {
        const auto n = response.read(block, sizeof block);
        if (n == 0) return BodyEnd::Complete;
        if (n < 0) return BodyEnd::Failed;
        // total never exceeds limit, so the allowance cannot underflow. With limit 10, total 8 and
        // a read of 5, only 2 bytes are kept, total reaches 10, and Cut is returned.
        const auto kept = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), limit - total);
        // A sink that refuses a block ends the read as Failed.
        if (kept > 0 && !sink(block, static_cast<std::size_t>(kept))) return BodyEnd::Failed;
        total += kept;
        if (progress) progress(total);
        // A body that ends exactly at the limit is whole; one byte more is not.
        if (kept < static_cast<std::uint64_t>(n)) return BodyEnd::Cut;
        // A stop takes effect only between blocks, after the current block has been passed on.
        if (stop && stop->load()) return BodyEnd::Stopped;
    }
}

}  // namespace

FetchSettings makeFetchSettings(const Settings& settings, const SiteValues& startSite,
                                const std::string& startAddress, bool offline) {
    // The credentials and post data come from the start site's values. The three limits are
    // clamped before use.
    FetchSettings f;
    f.userAgent = settings.userAgent;
    f.proxyServer = settings.proxyServer;
    f.proxyBypass = settings.proxyBypass;
    f.proxyUserName = settings.proxyUserName;
    f.proxyPassword = settings.proxyPassword;
    f.offline = offline;
    f.startAddress = startAddress;
    f.authUserName = startSite.userName;
    f.authPassword = startSite.password;
    f.postData = startSite.postData;
    f.requestTimeLimit = std::chrono::seconds(clampRequestTimeLimit(settings.requestTimeLimit));
    f.maxPageBytes = static_cast<std::uint64_t>(clampMaxPageBytes(settings.maxPageBytes));
    f.maxResourceBytes = static_cast<std::uint64_t>(clampMaxResourceBytes(settings.maxResourceBytes));
    return f;
}

HttpClientOptions fetchClientOptions(const FetchSettings& settings) {
    HttpClientOptions o;
    o.userAgent = settings.userAgent;
    o.proxyServer = settings.proxyServer;
    // Proxy credentials are passed only when both name and password are set; one alone sends
    // neither.
    if (!settings.proxyUserName.empty() && !settings.proxyPassword.empty()) {
        o.proxyUserName = settings.proxyUserName;
        o.proxyPassword = settings.proxyPassword;
    }
    o.offline = settings.offline;
    o.receiveTimeout = settings.receiveTimeout;
    o.timeLimit = settings.requestTimeLimit;
    return o;
}

std::unique_ptr<HttpClient> openFetchClient(const FetchSettings& settings, std::function<bool()> stopped) {
    HttpClientOptions options = fetchClientOptions(settings);
    options.stopped = std::move(stopped);
    return openCurlHttpClient(options);
}

std::optional<std::vector<HttpHeaderLine>> requestHeaders(const std::string& referrer) {
    if (!isSafeHeaderText(referrer)) return std::nullopt;
    std::vector<HttpHeaderLine> out;
    // An empty referrer says nothing, so no line is sent.
    if (!referrer.empty()) out.push_back({"Referer", referrer});
    return out;
}

// Allowing at most 18 digits keeps every accepted value below the signed 64-bit maximum. Leading
// zeros are accepted, but empty text is not.
bool isWholeNumber(std::string_view s) {
    return !s.empty() && s.size() <= 18 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool sameOrigin(const std::string& a, const std::string& b) {
    const auto oa = originOf(a);
    const auto ob = originOf(b);
    // If either address has no origin, the two never match, even when their texts are equal.
    return oa && ob && *oa == *ob;
}

std::optional<HttpRequest> pageRequest(const FetchSettings& settings, const std::string& address,
                                       const std::string& referrer) {
    return makeRequest(settings, address, referrer, isPost(settings, address));
}

std::optional<HttpRequest> resourceRequest(const FetchSettings& settings, const std::string& address,
                                           const std::string& referrer) {
    return makeRequest(settings, address, referrer, false);
}

FetchResult requestPage(HttpClient& client, const FetchSettings& settings, const std::string& address,
                        const std::string& referrer, std::unique_ptr<PendingResponse> ahead) {
    return send(client, settings, address, referrer, isPost(settings, address), std::move(ahead));
}

FetchResult requestResource(HttpClient& client, const FetchSettings& settings, const std::string& address,
                            const std::string& referrer, std::unique_ptr<PendingResponse> ahead) {
    return send(client, settings, address, referrer, false, std::move(ahead));
}

ResponseInfo readResponseInfo(const HttpResponse& response, const std::string& address) {
    ResponseInfo info;
    const auto length = response.header("Content-Length");
    // Content-Length is kept as text only when it is a whole number; otherwise it becomes
    // kUnknownValue.
    info.size = length && isWholeNumber(*length) ? *length : kUnknownValue;
    const auto modified = response.header("Last-Modified");
    info.date = modified && !modified->empty() ? serverDateToDateField(*modified) : kUnknownValue;
    const auto type = response.header("Content-Type");
    info.contentType = type && !type->empty() ? *type : kUnknownValue;
    const auto reported = response.finalUrl();
    // The address the client reports reaching replaces the requested one when it is available.
    info.finalAddress = reported ? *reported : address;
    return info;
}

BodyEnd readBody(HttpResponse& response, std::string& text, const BodyProgress& progress,
                 const std::atomic<bool>* stop, std::uint64_t limit) {
    return readBlocks(
        response,
        [&](const char* data, std::size_t n) {
            text.append(data, n);
            return true;
        },
        progress, stop, limit);
}

BodyEnd readBodyToFile(HttpResponse& response, const std::filesystem::path& file, const BodyProgress& progress,
                       const std::atomic<bool>* stop, std::uint64_t limit) {
    // An existing file is truncated, so a failed read leaves only what was written this time.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return BodyEnd::Failed;
    const BodyEnd end = readBlocks(
        response,
        [&](const char* data, std::size_t n) {
            out.write(data, static_cast<std::streamsize>(n));
            return static_cast<bool>(out);
        },
        progress, stop, limit);
    out.close();
    // Closing flushes the stream, so a write error that appears only then turns Complete or Cut
    // into Failed. Stopped and Failed pass through unchanged.
    return (end == BodyEnd::Complete || end == BodyEnd::Cut) && !out ? BodyEnd::Failed : end;
}

std::string bodyCutMessage(std::uint64_t limit) {
    // The message states the limit in bytes, grouped by thousands.
    return "サイズの上限 " + groupThousands(static_cast<std::int64_t>(limit)) +
           " バイトを超えたため、以降は読み込みませんでした。";
}

StartProbe probeStartAddress(const FetchSettings& settings, const std::string& address,
                             const std::string& previousStartAddress) {
    StartProbe probe;
    // The previous start address serves as the referrer. If it cannot be a header, the probe is
    // returned untouched.
    auto headers = requestHeaders(previousStartAddress);
    if (!headers) return probe;
    auto client = openFetchClient(settings);
    auto response = client->open(HttpRequest{address, std::move(*headers), std::nullopt});
    if (!response) return probe;
    const auto reached = response->finalUrl();
    if (!reached || reached->empty()) return probe;
    if (*reached != address && *reached != address + "/") {
        probe.outcome = StartProbe::Outcome::Redirected;
        probe.target = *reached;
        return probe;
    }
    const auto type = response->header("Content-Type");
    probe.contentType = type && !type->empty() ? *type : kUnknownValue;
    // Media types ignore case, so "text/HTML" is a page too.
    probe.outcome = contains(lower(probe.contentType), "html") ? StartProbe::Outcome::Html
                                                               : StartProbe::Outcome::NotHtml;
    return probe;
}

}  // namespace corvane
