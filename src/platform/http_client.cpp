#include "platform/http_client.h"

#include <cstdlib>

#include "common/char_set.h"

namespace corvane {

namespace {

class DeferredResponse final : public PendingResponse {
public:
    DeferredResponse(HttpClient& client, HttpRequest request) : client_(client), request_(std::move(request)) {}
    std::unique_ptr<HttpResponse> take() override { return client_.open(request_); }

private:
    HttpClient& client_;
    HttpRequest request_;
};

std::vector<std::string_view> splitEntries(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ';' || text[i] == '\t')) ++i;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != ';' && text[end] != '\t') ++end;
        if (end > i) out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// "http://user:secret@host:port/" to "host:port": the user's proxy
// password must not reach a settings display.
std::string proxyHostPort(std::string_view value) {
    if (const auto scheme = value.find("://"); scheme != std::string_view::npos) value.remove_prefix(scheme + 3);
    if (const auto slash = value.find('/'); slash != std::string_view::npos) value = value.substr(0, slash);
    if (const auto at = value.rfind('@'); at != std::string_view::npos) value.remove_prefix(at + 1);
    return std::string(value);
}

std::string env(const char* lower, const char* upper) {
    if (const char* v = std::getenv(lower); v && *v) return v;
    if (upper) {
        if (const char* v = std::getenv(upper); v && *v) return v;
    }
    return {};
}

}  // namespace

std::unique_ptr<PendingResponse> HttpClient::begin(const HttpRequest& request, AnswerWork) {
    return std::make_unique<DeferredResponse>(*this, request);
}

ProxyServer::ProxyServer(std::string_view setting) {
    for (std::string_view entry : splitEntries(setting)) {
        if (startsWithNoCase(entry, "https=")) {
            https_ = entry.substr(6);
        } else if (startsWithNoCase(entry, "http=")) {
            http_ = entry.substr(5);
        } else if (entry.find('=') == std::string_view::npos) {
            http_ = https_ = entry;
        }
        // Entries for other schemes (ftp=, socks=) have no use here.
    }
}

const std::string& ProxyServer::forScheme(std::string_view scheme) const {
    return startsWithNoCase(scheme, "https") ? https_ : http_;
}

SystemProxy systemProxy() {
    // Like the HTTP library, only the lower-case name counts for http.
    const std::string http = proxyHostPort(env("http_proxy", nullptr));
    const std::string https = proxyHostPort(env("https_proxy", "HTTPS_PROXY"));
    SystemProxy out;
    if (http.empty() && https.empty()) return out;
    if (http == https) {
        out.server = http;
    } else {
        if (!https.empty()) out.server = "https=" + https;
        if (!http.empty()) out.server += (out.server.empty() ? "http=" : " http=") + http;
    }
    out.bypass = env("no_proxy", "NO_PROXY");
    return out;
}

bool isSafeHeaderText(std::string_view text) {
    static constexpr CharSet kLineBreaks(std::string_view("\r\n\0", 3));
    return kLineBreaks.findIn(text) == std::string_view::npos;
}

}  // namespace corvane
