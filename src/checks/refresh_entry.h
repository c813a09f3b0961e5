#pragma once
#include <atomic>
#include <string>

#include "crawl/http_fetch.h"
#include "html/html_page.h"
#include "platform/http_client.h"

// Asking one page or resource of the site again.
namespace corvane {

enum class RefreshList { Pages, Resources };

struct RefreshRequest {
    RefreshList list = RefreshList::Pages;
    std::string address;   // as listed; a "[default]" marker is cut off
    std::string referrer;  // empty: the start address
};

struct RefreshOutcome {
    bool moved = false;     // no usable answer: the entry goes to the error list
    std::string errorText;  // when moved
    std::string dateField;  // "*" + day count, "$" + SHA-1, or "??"
    std::string size;       // bytes, or "??"
    std::string type;       // the answer's content type, or "??"
    bool analysed = false;  // pages: title and metadata below are fresh
    PageAnalysis analysis;  // its text emptied
    std::string imageKey;
    bool operator==(const RefreshOutcome&) const = default;
};

// Over HTTP for a web address, else from the local file; `client` may be
// null for a local address. A stopped request counts as no answer.
RefreshOutcome refreshEntry(HttpClient* client, const FetchSettings& settings, const RefreshRequest& request,
                            const std::atomic<bool>* stop = nullptr);

}  // namespace corvane
