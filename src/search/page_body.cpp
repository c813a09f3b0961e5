/*
 * Finds the body of a search record's page. It tries the local file of a non-web address, then the
 * crawl's cached copy named by the row, then a fresh request for web addresses. Each source that
 * gives nothing passes the request on to the next.
 */
#include "search/page_body.h"

#include "common/ascii.h"
#include "common/error.h"
#include "common/linefile.h"
#include "url/url_parts.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> fileContent(const fs::path& path) {
    std::error_code ec;
    // A missing or unreadable file yields nullopt, so the next source is tried.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    try {
        return readFileBytes(path);
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> searchPageBody(const PageBodyRequest& request, const fs::path& cacheFolder,
                                          const std::function<HttpClient&()>& client, const FetchSettings& settings,
                                          const std::atomic<bool>* abandon) {
    const std::string& address = request.address;
    const bool web = isWebAddress(address);
    if (!web) {
        // A "file:" address, matched without case, is turned into a local path; any other non-web
        // address is used as the path itself.
        const std::string path = asciiLowerCopy(address.substr(0, 5)) == "file:" ? localPathOf(address) : address;
        if (auto body = fileContent(path)) return body;
    }
    // Digits only: the name must stay inside the cache folder.
    if (isWholeNumber(request.row) && !cacheFolder.empty()) {
        const fs::path cached = cacheFolder / ("cache" + request.row + ".htm");
        if (auto body = fileContent(cached)) {
            std::error_code ec;
            // The copy is removed after reading, so a second request for the same row falls
            // through to the network.
            fs::remove(cached, ec);
            return body;
        }
    }
    // A local address with neither its file nor a cached copy has no source left.
    if (!web) return std::nullopt;
    const std::string& referrer = request.referrer.empty() ? settings.startAddress : request.referrer;
    FetchResult fetched = requestPage(client(), settings, address, referrer);
    if (!fetched.ok()) return std::nullopt;
    std::string body;
    const BodyEnd end = readBody(*fetched.response, body, {}, abandon, settings.maxPageBytes);
    // A body cut off at settings.maxPageBytes still counts; any other unfinished read yields
    // nothing.
    if (end != BodyEnd::Complete && end != BodyEnd::Cut) return std::nullopt;
    return body;
}

}  // namespace corvane
