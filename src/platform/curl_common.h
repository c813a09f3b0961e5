/*
 * Helpers the libcurl FTP and HTTP code shares: one-time library setup, the options every transfer
 * gets, and small readers for addresses, header text and status lines.
 */
#pragma once
// What the libcurl adapters share; not for use outside platform/.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/ascii.h"
#include "platform/http_client.h"

namespace corvane::curlsupport {

inline void globalInit() {
    static std::once_flag once;
    // The library's global setup runs once per process, whichever thread or client asks first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

inline std::optional<std::string> fitting(std::string_view value) {
    // A value exactly kHttpInfoBuffer bytes long is refused too.
    if (value.size() >= kHttpInfoBuffer) return std::nullopt;
    return std::string(value);
}

inline std::string schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(url.substr(0, colon));
}

inline long timeoutSeconds(std::chrono::milliseconds t) {
    // Rounds up to whole seconds, never below one: 1500 ms gives 2, and 0 gives 1 rather than 0.
    return std::max<long>(1, static_cast<long>((t.count() + 999) / 1000));
}

// What every transfer shares: agent, proxy and proxy credentials.
inline void applyCommon(CURL* easy, const HttpClientOptions& options, const std::string& url) {
    // Keeps libcurl from using signals, which matters when transfers run on several threads.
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
    // Leaves the proxy's CONNECT answer out of the header callback, so the first status line seen
    // is the origin server's.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

inline int statusOf(std::string_view statusLine) {
    const auto sp = statusLine.find(' ');
    // Reads the digits after the first space: "HTTP/1.1 404 Not Found" gives 404; no space, or no
    // digit right after it, gives 0.
    if (sp == std::string_view::npos) return 0;
    int code = 0;
    for (std::size_t i = sp + 1; i < statusLine.size() && std::isdigit(static_cast<unsigned char>(statusLine[i])); ++i)
        code = code * 10 + (statusLine[i] - '0');
    return code;
}

}  // namespace corvane::curlsupport
