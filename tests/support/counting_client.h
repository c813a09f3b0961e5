#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/http_client.h"

namespace corvane::test {

// A client that counts the requests it sends to addresses starting with a
// prefix (every request for an empty one).
class CountingClient : public HttpClient {
public:
    CountingClient(std::unique_ptr<HttpClient> real, std::atomic<int>& count, std::string prefix = {})
        : real_(std::move(real)), count_(count), prefix_(std::move(prefix)) {}
    std::unique_ptr<HttpResponse> open(const HttpRequest& r) override {
        if (r.url.starts_with(prefix_)) ++count_;
        return real_->open(r);
    }
    std::unique_ptr<FtpSession> connectFtp(const std::string& h, int p) override { return real_->connectFtp(h, p); }
    bool downloadToFile(const std::string& u, const std::filesystem::path& f) override {
        return real_->downloadToFile(u, f);
    }
    std::optional<std::filesystem::path> cachedFile(const std::string& u) override { return real_->cachedFile(u); }

private:
    std::unique_ptr<HttpClient> real_;
    std::atomic<int>& count_;
    std::string prefix_;
};

}  // namespace corvane::test
