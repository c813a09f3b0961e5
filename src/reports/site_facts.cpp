#include "reports/site_facts.h"

#include <exception>

#include "crawl/http_status_text.h"
#include "crawl/server_date.h"
#include "platform/name_resolution.h"
#include "url/url_parts.h"

namespace corvane {
namespace {

// A header that could not be read came back as an error text.
std::string unlessError(std::string text) {
    return text.find("Error") == std::string::npos ? std::move(text) : std::string();
}

}  // namespace

std::string reportHostName(std::string_view startAddress) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!startAddress.starts_with(scheme)) continue;
        const std::string_view rest = startAddress.substr(scheme.size());
        return std::string(rest.substr(0, rest.find('/')));
    }
    return {};
}

SiteFacts lookUpSiteFacts(std::string_view startAddress, HttpClient& client) {
    SiteFacts facts;
    facts.hostName = reportHostName(startAddress);
    // The resolver knows nothing of ports and user info.
    const std::string host = hostOf(startAddress);
    if (!host.empty()) facts.dns = hostToIp(host);
    facts.reverse = "(" + (facts.dns.empty() ? std::string() : ipToHost(facts.dns)) + ")";
    try {
        const auto response = client.open(HttpRequest{std::string(startAddress), {}, std::nullopt});
        if (!response) return facts;
        // A server error is still the site's answer; only a code outside
        // the table ("Error Code: ...") tells nothing.
        if (const auto code = response->statusCode()) {
            std::string text = httpStatusText(*code);
            if (!text.starts_with("Error Code:")) facts.statusCode = std::move(text);
        }
        if (const auto modified = response->header("Last-Modified"))
            facts.lastModified = unlessError(serverDateToDateField(*modified));
        if (const auto server = response->header("Server")) facts.serverSystem = unlessError(*server);
    } catch (const std::exception&) {
        // An address the client refuses leaves the server facts empty.
    }
    return facts;
}

std::string reverseName(std::string_view reverse) {
    if (reverse.size() >= 2 && reverse.front() == '(' && reverse.back() == ')')
        reverse = reverse.substr(1, reverse.size() - 2);
    return std::string(reverse);
}

}  // namespace corvane
