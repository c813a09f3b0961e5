#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "crawl/http_fetch.h"

// Where a search record's page body comes from.
namespace corvane {

struct PageBodyRequest {
    std::string address;   // without "[default]"
    std::string referrer;  // empty: the start address
    std::string row;       // the crawl's row number, which names a cached copy
};

// A local address's file; else the crawl's copy "cache" + row + ".htm" in
// `cacheFolder` (deleted once read); else the page asked again: the start
// address with form data as a POST to its own port, any other as a GET with
// its referrer, and a 401 answered with the start address's credentials.
// nullopt when nothing arrived or the answer was not 200. `client` opens
// the thread's client on first use; `abandon` ends a request at once.
std::optional<std::string> searchPageBody(const PageBodyRequest& request, const std::filesystem::path& cacheFolder,
                                          const std::function<HttpClient&()>& client, const FetchSettings& settings,
                                          const std::atomic<bool>* abandon = nullptr);

}  // namespace corvane
