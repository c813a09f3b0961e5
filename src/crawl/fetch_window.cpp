/*
 * Keeps a bounded map from address to a request sent ahead, its pending response and a caller's
 * note. send starts a request only while there is room and the address is not yet waiting. take
 * returns the response only when the stored request equals the one asked for, and removes the
 * entry either way. keepOnly prunes addresses no longer listed.
 */
#include "crawl/fetch_window.h"

#include <unordered_set>

namespace corvane {

void FetchWindow::send(HttpClient& client, const HttpRequest& request, AnswerWork work, std::shared_ptr<void> note) {
    // A full window or a duplicate address is a silent no-op, so the caller cannot tell from here
    // whether anything was sent.
    if (pending_.size() >= size_ || pending_.contains(request.url)) return;
    auto response = client.begin(request, std::move(work));
    pending_.emplace(request.url, Entry{request, std::move(response), std::move(note)});
}

std::unique_ptr<PendingResponse> FetchWindow::take(const HttpRequest& request, std::shared_ptr<void>* note) {
    const auto it = pending_.find(request.url);
    if (it == pending_.end()) return nullptr;
    std::unique_ptr<PendingResponse> response;
    // A request for the same address that differs, for example in headers or form data, is
    // discarded unused and the caller gets null.
    if (it->second.request == request) {
        response = std::move(it->second.response);
        if (note) *note = std::move(it->second.note);
    }
    pending_.erase(it);
    return response;
}

void FetchWindow::keepOnly(const std::vector<std::string>& urls) {
    if (pending_.empty()) return;
    const std::unordered_set<std::string_view> keep(urls.begin(), urls.end());
    std::erase_if(pending_, [&](const auto& entry) { return !keep.contains(entry.first); });
}

}  // namespace corvane
