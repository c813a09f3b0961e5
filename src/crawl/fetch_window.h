#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/text_hash.h"
#include "platform/http_client.h"

// Requests sent ahead of the crawl's turn. The crawl still analyses and
// records in queue order; it only finds some answers already on the way.
namespace corvane {

class FetchWindow {
public:
    // `size`: how many requests may be in flight, the one being answered
    // included; at least 2.
    explicit FetchWindow(std::size_t size) : size_(size < 2 ? 2 : size) {}

    // How many of them are for the entries after the head of the queue.
    std::size_t ahead() const { return size_ - 1; }
    std::size_t waiting() const { return pending_.size(); }
    bool holds(const std::string& url) const { return pending_.contains(url); }

    // Sends the request unless one for its address is already waiting;
    // `work` goes with it to the client, `note` stays with it here.
    void send(HttpClient& client, const HttpRequest& request, AnswerWork work = {}, std::shared_ptr<void> note = {});
    // The request sent ahead for this address when it is exactly this one,
    // and its note; a different one is dropped. Null when none is waiting.
    std::unique_ptr<PendingResponse> take(const HttpRequest& request, std::shared_ptr<void>* note = nullptr);
    // Drops every waiting request whose address is not listed.
    void keepOnly(const std::vector<std::string>& urls);
    void clear() { pending_.clear(); }

private:
    struct Entry {
        HttpRequest request;
        std::unique_ptr<PendingResponse> response;
        std::shared_ptr<void> note;
    };
    std::size_t size_;
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> pending_;
};

}  // namespace corvane
