#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "platform/http_client.h"

// Talking to web servers for the crawler, the refresh and checking threads
// and the probe of the start address.
namespace corvane {

struct SiteValues;

inline constexpr const char* kNoResponse = "(No Response)";
inline constexpr const char* kUnknownValue = "??";

// What a fetch needs of the settings and the run. Passwords are in clear
// here and must never be printed.
struct FetchSettings {
    std::string userAgent = kDefaultUserAgent;
    std::string proxyServer;  // empty: the system proxy
    std::string proxyBypass;  // shown in the settings only; a named proxy has no bypass list
    std::string proxyUserName;
    std::string proxyPassword;
    bool offline = false;
    std::string startAddress;
    // Basic authentication and form data belong to the start address.
    std::string authUserName;
    std::string authPassword;
    std::string postData;
    std::chrono::milliseconds receiveTimeout{30000};
    std::chrono::milliseconds requestTimeLimit{std::chrono::seconds(kDefaultRequestTimeLimit)};
    // The most of a body that is read; the rest is left unread.
    std::uint64_t maxPageBytes = kDefaultMaxPageBytes;
    std::uint64_t maxResourceBytes = kDefaultMaxResourceBytes;
};

FetchSettings makeFetchSettings(const Settings& settings, const SiteValues& startSite,
                                const std::string& startAddress, bool offline);

HttpClientOptions fetchClientOptions(const FetchSettings& settings);
// `stopped`, when given, ends the client's requests at once when it turns true.
std::unique_ptr<HttpClient> openFetchClient(const FetchSettings& settings, std::function<bool()> stopped = {});

// The header lines of a request: the referrer when there is one. Absent
// when the referrer holds a line break, and then nothing may be sent.
std::optional<std::vector<HttpHeaderLine>> requestHeaders(const std::string& referrer);

// A Content-Length that is a number: digits only, at most 18 of them.
bool isWholeNumber(std::string_view s);

// Same scheme, host and port (default ports filled in, case ignored).
bool sameOrigin(const std::string& a, const std::string& b);

struct FetchResult {
    std::unique_ptr<HttpResponse> response;  // set on success: headers and body are read from it
    std::string status;                      // the status code text; empty when none came
    std::string message;                     // on failure: the error list's text
    bool ok() const { return response != nullptr; }
};

// A page is sent as a POST when it is the start address and form data is
// set for it; else, like every resource, as a GET. `ahead`, when given, is
// the same request sent earlier (see pageRequest) and is answered instead.
FetchResult requestPage(HttpClient& client, const FetchSettings& settings, const std::string& address,
                        const std::string& referrer, std::unique_ptr<PendingResponse> ahead = nullptr);
FetchResult requestResource(HttpClient& client, const FetchSettings& settings, const std::string& address,
                            const std::string& referrer, std::unique_ptr<PendingResponse> ahead = nullptr);
// The requests those two send; absent when nothing may be sent.
std::optional<HttpRequest> pageRequest(const FetchSettings& settings, const std::string& address,
                                       const std::string& referrer);
std::optional<HttpRequest> resourceRequest(const FetchSettings& settings, const std::string& address,
                                           const std::string& referrer);

struct ResponseInfo {
    std::string size;         // decimal, or "??"
    std::string date;         // "*" and a day count, "0", or "??"
    std::string contentType;  // or "??"
    std::string finalAddress;
};
ResponseInfo readResponseInfo(const HttpResponse& response, const std::string& address);

// Cut: the body went on past the limit, and only the limit was kept.
enum class BodyEnd { Complete, Failed, Stopped, Cut };
// Called after each block with the bytes read so far.
using BodyProgress = std::function<void(std::uint64_t bytesRead)>;
inline constexpr std::uint64_t kNoBodyLimit = UINT64_MAX;

// Blocks of kHttpReadBlock bytes appended to text; after each the progress
// is shown, then the stop flag is checked.
BodyEnd readBody(HttpResponse& response, std::string& text, const BodyProgress& progress = {},
                 const std::atomic<bool>* stop = nullptr, std::uint64_t limit = kNoBodyLimit);
// The same into a file; an unwritable file counts as a failure.
BodyEnd readBodyToFile(HttpResponse& response, const std::filesystem::path& file, const BodyProgress& progress = {},
                       const std::atomic<bool>* stop = nullptr, std::uint64_t limit = kNoBodyLimit);

// The error list's text for a body cut at `limit` bytes.
std::string bodyCutMessage(std::uint64_t limit);

// What the start address answers before a run. The status is not
// judged: a missing page answers like any other.
struct StartProbe {
    enum class Outcome {
        NoAnswer,    // nothing answered, or nothing could be sent
        Redirected,  // it leads to `target`
        NotHtml,     // it answers itself with `contentType`, which is no page
        Html,        // it answers itself with a page
    };
    Outcome outcome = Outcome::NoAnswer;
    std::string target;       // the final address; set when Redirected
    std::string contentType;  // "??" when none was sent; set when NotHtml or Html
};

StartProbe probeStartAddress(const FetchSettings& settings, const std::string& address,
                             const std::string& previousStartAddress);

}  // namespace corvane
