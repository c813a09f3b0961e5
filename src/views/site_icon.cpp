/*
 * Downloads a site icon by trying the candidate addresses in order, sending the referrer when one
 * is given. It returns the first body that was read to its end and stays within the size cap.
 */
#include "views/site_icon.h"

namespace corvane {

std::optional<std::string> fetchSiteIcon(HttpClient& client, const std::vector<std::string>& candidates,
                                         std::string_view referrer) {
    for (const std::string& address : candidates) {
        HttpRequest request;
        request.url = address;
        if (!referrer.empty()) request.headers.push_back({"Referer", std::string(referrer)});
        std::unique_ptr<HttpResponse> response;
        try {
            response = client.open(request);
        } catch (const std::exception&) {
            continue;  // a refused header: try the next one
        }
        // A missing status counts as a failure, as does any status other than exactly "200".
        if (!response || response->statusCode().value_or("") != "200") continue;
        std::string body;
        char block[kHttpReadBlock];
        bool whole = false;
        // Reading stops once the body passes the cap. Such a body, an empty one, or one ended by a
        // read error is dropped, and the next candidate is tried.
        while (body.size() <= kSiteIconMaxBytes) {
            const std::ptrdiff_t n = response->read(block, sizeof block);
            if (n < 0) break;
            if (n == 0) {
                whole = true;
                break;
            }
            body.append(block, static_cast<std::size_t>(n));
        }
        if (whole && !body.empty() && body.size() <= kSiteIconMaxBytes) return body;
    }
    return std::nullopt;
}

}  // namespace corvane
