#include "platform/curl_transfers.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/error.h"
#include "platform/curl_common.h"

namespace corvane {

using namespace curlsupport;

namespace {

using Clock = std::chrono::steady_clock;

// Body bytes held before the transfer is paused until the caller reads.
constexpr std::size_t kPauseThreshold = 256 * 1024;
constexpr long kMaxRedirects = 20;
// How often a waiting caller looks at the stop: a signal handler sets it,
// and cannot wake anybody.
constexpr std::chrono::milliseconds kStopPoll{50};

// The status line and header lines of one response.
struct ResponseHead {
    std::vector<std::string> lines;

    std::optional<std::string> statusCode() const {
        if (lines.empty()) return std::nullopt;
        std::string_view line = lines.front();
        const auto sp = line.find(' ');
        if (sp == std::string_view::npos) return std::nullopt;
        line.remove_prefix(sp + 1);
        const std::string_view code = line.substr(0, line.find(' '));
        if (code.empty()) return std::nullopt;
        return fitting(code);
    }
    std::optional<std::string> statusLine() const {
        if (lines.empty()) return std::nullopt;
        return fitting(lines.front());
    }
    std::optional<std::string> header(std::string_view name) const {
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string_view line = lines[i];
            const auto colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            if (equalsNoCase(trim(line.substr(0, colon)), name)) return fitting(trim(line.substr(colon + 1)));
        }
        return std::nullopt;
    }
    // Whether the library stops at this response rather than going on.
    bool isFinal() const {
        if (lines.empty()) return false;
        const int code = statusOf(lines.front());
        if (code >= 100 && code < 200) return false;
        if (code >= 300 && code < 400) {
            for (std::size_t i = 1; i < lines.size(); ++i) {
                const std::string_view line = lines[i];
                const auto colon = line.find(':');
                if (colon != std::string_view::npos && equalsNoCase(trim(line.substr(0, colon)), "Location") &&
                    !trim(line.substr(colon + 1)).empty())
                    return false;
            }
        }
        return true;
    }
};

// An answer that arrived whole, copied for work on another thread.
class AnswerCopy final : public HttpResponse {
public:
    AnswerCopy(ResponseHead head, std::optional<std::string> finalUrl, std::string body)
        : head_(std::move(head)), finalUrl_(std::move(finalUrl)), body_(std::move(body)) {}
    std::optional<std::string> statusCode() const override { return head_.statusCode(); }
    std::optional<std::string> statusLine() const override { return head_.statusLine(); }
    std::optional<std::string> header(std::string_view name) const override { return head_.header(name); }
    std::optional<std::string> finalUrl() const override { return finalUrl_; }
    bool resendWithBasicAuth(const std::string&, const std::string&) override { return false; }
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, body_.size() - pos_);
        std::copy_n(body_.data() + pos_, n, buffer);
        pos_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    ResponseHead head_;
    std::optional<std::string> finalUrl_;
    std::string body_;
    std::size_t pos_ = 0;
};

}  // namespace

class CurlHttpResponse;

// One client's transfers, driven by a thread of their own, so that sending
// and receiving overlap with the caller's work on the answers it has.
// Requests to one host reuse their connection through the shared multi
// handle. Only the transfer thread touches the multi handle, and an easy
// handle while it is attached; callers talk to it through commands and
// wait on their response's condition for what its transfer reports.
class TransferContext {
public:
    TransferContext() {
        multi_ = curl_multi_init();
        if (!multi_) throw Error("通信ライブラリを初期化できません。");
        thread_ = std::thread([this] { run(); });
    }
    ~TransferContext() {
        {
            std::lock_guard lock(mutex);
            stop_ = true;
            curl_multi_wakeup(multi_);
        }
        thread_.join();
        for (const Command& c : commands_) release(c);
        for (CURL* easy : spare_) curl_easy_cleanup(easy);
        curl_multi_cleanup(multi_);
    }
    TransferContext(const TransferContext&) = delete;
    TransferContext& operator=(const TransferContext&) = delete;

    // Guards every response's shared state.
    std::mutex mutex;
    // Told when detach commands have run.
    std::condition_variable detached;

    // A handle for a new request: a spare one, reset to the defaults, else a new one.
    CURL* takeHandle() {
        {
            std::lock_guard lock(mutex);
            if (!spare_.empty()) {
                CURL* easy = spare_.back();
                spare_.pop_back();
                return easy;
            }
        }
        return curl_easy_init();
    }

    // These return at once; commands run in the order given.
    void attach(CurlHttpResponse* owner, CURL* easy) { post({Op::Attach, owner, easy, nullptr}); }
    // With the mutex held.
    void unpauseLocked(CurlHttpResponse* owner, CURL* easy) { postLocked({Op::Unpause, owner, easy, nullptr}); }
    // Resets the handle for the next request, or cleans it up, once it is
    // off the multi handle.
    // Nothing waits for it: it waits for the thread's next turn instead of
    // waking it (a wake-up per request is a system call and a switch).
    void dispose(CURL* easy, curl_slist* headers) {
        std::lock_guard lock(mutex);
        commands_.push_back({Op::Dispose, nullptr, easy, headers});
        ++posted_;
    }
    // Returns once the transfer thread no longer touches the handle.
    void detach(CurlHttpResponse* owner, CURL* easy) {
        std::unique_lock lock(mutex);
        const std::uint64_t serial = postLocked({Op::Detach, owner, easy, nullptr});
        detached.wait(lock, [&] { return executed_ >= serial; });
    }

private:
    enum class Op { Attach, Detach, Unpause, Dispose };
    struct Command {
        Op op;
        CurlHttpResponse* owner;
        CURL* easy;
        curl_slist* headers;
    };

    std::uint64_t postLocked(const Command& c) {
        commands_.push_back(c);
        // A thread that is not waiting looks at the commands before it
        // waits again; waking it costs a system call per command.
        if (polling_) {
            polling_ = false;
            curl_multi_wakeup(multi_);
        }
        return ++posted_;
    }
    void post(const Command& c) {
        std::lock_guard lock(mutex);
        postLocked(c);
    }
    static void release(const Command& c) {
        if (c.op != Op::Dispose) return;
        curl_easy_cleanup(c.easy);
        if (c.headers) curl_slist_free_all(c.headers);
    }

    // A new handle costs more than resetting a used one.
    void recycle(const Command& c) {
        if (c.headers) curl_slist_free_all(c.headers);
        curl_easy_reset(c.easy);
        {
            std::lock_guard lock(mutex);
            if (spare_.size() < kSpareHandles) {
                spare_.push_back(c.easy);
                return;
            }
        }
        curl_easy_cleanup(c.easy);
    }

    void run();
    void execute(const Command& c);
    void remove(CURL* easy);

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::vector<Command> commands_;  // under mutex
    std::uint64_t posted_ = 0;       // under mutex
    std::uint64_t executed_ = 0;     // under mutex
    bool stop_ = false;              // under mutex
    bool polling_ = false;           // under mutex: the thread waits in curl_multi_poll
    std::vector<CURL*> spare_;       // under mutex: reset handles for new requests
    static constexpr std::size_t kSpareHandles = 32;
    // Transfer thread only.
    std::unordered_map<CURL*, CurlHttpResponse*> owners_;
};

class CurlHttpResponse final : public HttpResponse {
public:
    CurlHttpResponse(const HttpClientOptions& options, const HttpRequest& request,
                     std::shared_ptr<TransferContext> context)
        : options_(options), request_(request), context_(std::move(context)) {
        easy_ = context_->takeHandle();
        if (!easy_) throw Error("通信ライブラリを初期化できません。");
        configure();
    }

    ~CurlHttpResponse() override {
        detach();
        // Cleaning up is the transfer thread's: the library's connection
        // cache belongs to it.
        context_->dispose(easy_, headerList_);
    }

    CurlHttpResponse(const CurlHttpResponse&) = delete;
    CurlHttpResponse& operator=(const CurlHttpResponse&) = delete;

    // False when nothing answered.
    bool start() {
        launch();
        return awaitHeaders();
    }

    // Sends the request without waiting for its answer.
    void launch() {
        {
            std::lock_guard lock(context_->mutex);
            head_.lines.clear();
            arriving_.lines.clear();
            finalHeaders_ = false;
            done_ = false;
            result_ = CURLE_OK;
            incoming_.clear();
            paused_ = false;
            attached_ = true;
            touch();
        }
        body_.clear();
        bodyPos_ = 0;
        context_->attach(this, easy_);
    }

    // False when nothing answered. Silence and the time limit count from
    // the call: a request sent ahead waits for its turn, not for the server.
    bool awaitHeaders() {
        deadline_ = Clock::now() + options_.timeLimit;
        std::unique_lock lock(context_->mutex);
        wait(lock, [this] { return finalHeaders_; });
        return finalHeaders_;
    }

    std::optional<std::string> statusCode() const override {
        if (!finalHeaders_) return std::nullopt;
        return head_.statusCode();
    }

    std::optional<std::string> statusLine() const override {
        if (!finalHeaders_) return std::nullopt;
        return head_.statusLine();
    }

    std::optional<std::string> header(std::string_view name) const override {
        if (!finalHeaders_) return std::nullopt;
        return head_.header(name);
    }

    std::optional<std::string> finalUrl() const override {
        // Unredirected, the address stays as the caller wrote it rather
        // than in the library's normalised form.
        if (!redirected_) return fitting(request_.url);
        if (!effectiveUrl_) return std::nullopt;
        return fitting(*effectiveUrl_);
    }

    // Before the request is sent.
    void setWork(AnswerWork work) { work_ = std::move(work); }
    // The caller has it now, so nothing works on a copy.
    void markTaken() {
        std::lock_guard lock(context_->mutex);
        taken_ = true;
    }
    // Under the mutex, on the transfer thread, once the transfer ended well:
    // the work and a copy of the answer for it, unless the caller was first.
    std::pair<AnswerWork, std::unique_ptr<HttpResponse>> takeWork() {
        if (!work_ || taken_ || !finalHeaders_) return {};
        return {std::move(work_), std::make_unique<AnswerCopy>(head_, finalUrl(), incoming_)};
    }

    bool resendWithBasicAuth(const std::string& user, const std::string& password) override {
        detach();
        curl_easy_setopt(easy_, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(easy_, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        // The library then sends them to the first scheme, host and port only.
        curl_easy_setopt(easy_, CURLOPT_UNRESTRICTED_AUTH, 0L);
        return start();
    }

    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        if (size == 0) return 0;
        if (bodyPos_ >= body_.size()) {
            body_.clear();
            bodyPos_ = 0;
            std::unique_lock lock(context_->mutex);
            // A fast endless body never makes the caller wait.
            endIfDue(lock);
            if (incoming_.empty() && paused_) {
                paused_ = false;
                context_->unpauseLocked(this, easy_);
            }
            wait(lock, [this] { return !incoming_.empty(); });
            if (incoming_.empty()) return result_ == CURLE_OK ? 0 : -1;
            body_.swap(incoming_);
        }
        const std::size_t n = std::min(size, body_.size() - bodyPos_);
        std::copy_n(body_.data() + bodyPos_, n, buffer);
        bodyPos_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

    // Under the mutex.
    void finish(CURLcode code) {
        done_ = true;
        result_ = code;
        attached_ = false;
        changed_.notify_all();
    }
    bool takePause() {
        const bool paused = paused_;
        paused_ = false;
        return paused;
    }
    void setDiscarding(bool discard) { discard_ = discard; }
    void detached() { attached_ = false; }

private:
    void configure() {
        const std::string& url = request_.url;
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        applyCommon(easy_, options_, url);
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlHttpResponse::onHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlHttpResponse::onBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        for (const HttpHeaderLine& h : request_.headers) {
            // "Name;" is how the library sends a header with an empty value.
            const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
            headerList_ = curl_slist_append(headerList_, line.c_str());
        }
        if (request_.formData) {
            curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.formData->size()));
            curl_easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, request_.formData->data());
            headerList_ = curl_slist_append(headerList_, "Content-Type: application/x-www-form-urlencoded");
            headerList_ = curl_slist_append(headerList_, "Accept: */*");
        } else {
            curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        }
        if (headerList_) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    }

    void touch() { lastActivity_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); }
    Clock::time_point lastActivity() const {
        return Clock::time_point(Clock::duration(lastActivity_.load(std::memory_order_relaxed)));
    }

    // Once this returns, the transfer thread leaves the handle alone.
    void detach() {
        {
            std::lock_guard lock(context_->mutex);
            if (!attached_) return;
        }
        context_->detach(this, easy_);
    }

    // With the mutex held: takes the transfer off the transfer thread and
    // ends it as failed with `code`.
    void end(std::unique_lock<std::mutex>& lock, CURLcode code) {
        lock.unlock();
        detach();
        lock.lock();
        if (!done_) finish(code);
    }

    // Ends a running transfer when a stop was asked for or its time is up.
    bool endIfDue(std::unique_lock<std::mutex>& lock) {
        if (done_) return false;
        if (options_.stopped && options_.stopped()) {
            end(lock, CURLE_ABORTED_BY_CALLBACK);
            return true;
        }
        if (Clock::now() >= deadline_) {
            end(lock, CURLE_OPERATION_TIMEDOUT);
            return true;
        }
        return false;
    }

    // Waits until `ready` or the end of the transfer. A silence as long as
    // the receive time-out ends the transfer as timed out, and so do the
    // time limit and a stop.
    template <class Ready>
    void wait(std::unique_lock<std::mutex>& lock, Ready ready) {
        // The caller may have been busy: silence counts from now.
        touch();
        while (!ready() && !done_) {
            if (endIfDue(lock)) continue;
            const auto silenceEnd = lastActivity() + options_.receiveTimeout;
            const auto now = Clock::now();
            if (now >= silenceEnd) {
                end(lock, CURLE_OPERATION_TIMEDOUT);
                continue;
            }
            auto wake = std::min(silenceEnd, deadline_);
            if (options_.stopped) wake = std::min(wake, now + kStopPoll);
            changed_.wait_until(lock, wake);
        }
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* user) {
        auto* self = static_cast<CurlHttpResponse*>(user);
        const std::size_t bytes = size * n;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        self->touch();
        // Only this thread writes the flag while the transfer runs. Trailers
        // after the final headers are not kept: the caller reads the headers
        // without the lock once they are final.
        if (self->finalHeaders_) return bytes;
        // The lines collect on this thread and are handed over whole.
        std::vector<std::string>& lines = self->arriving_.lines;
        if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
            // A new response: redirects and interim answers are forgotten.
            lines.assign(1, std::string(line));
        } else if (line.empty()) {
            if (self->arriving_.isFinal()) {
                std::lock_guard lock(self->context_->mutex);
                self->head_ = std::move(self->arriving_);
                self->arriving_.lines.clear();
                self->finalHeaders_ = true;
                self->noteAddress();
                self->changed_.notify_all();
            }
        } else if (!lines.empty()) {
            lines.emplace_back(line);
        }
        return bytes;
    }

    // Where the final response came from, asked while the transfer thread
    // has the handle.
    void noteAddress() {
        long redirects = 0;
        curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &redirects);
        redirected_ = redirects > 0;
        const char* url = nullptr;
        if (curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
            effectiveUrl_ = url;
        else
            effectiveUrl_.reset();
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t n, void* user) {
        auto* self = static_cast<CurlHttpResponse*>(user);
        const std::size_t bytes = size * n;
        std::lock_guard lock(self->context_->mutex);
        if (self->discard_) return bytes;
        self->touch();
        if (self->incoming_.size() >= kPauseThreshold) {
            self->paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        // A reader waits only for an empty buffer to fill.
        if (self->incoming_.empty()) self->changed_.notify_all();
        self->incoming_.append(data, bytes);
        return bytes;
    }

    HttpClientOptions options_;
    HttpRequest request_;
    std::shared_ptr<TransferContext> context_;  // outlives the easy handle
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;

    // Under the context's mutex while a transfer runs, unless marked; the
    // caller reads the header fields once finalHeaders_ is set, after which
    // they stay.
    ResponseHead head_;  // of the current response
    bool finalHeaders_ = false;
    AnswerWork work_;
    bool taken_ = false;
    bool redirected_ = false;
    std::optional<std::string> effectiveUrl_;
    bool done_ = false;
    bool attached_ = false;
    CURLcode result_ = CURLE_OK;
    std::string incoming_;  // body bytes not yet handed to the caller
    bool paused_ = false;
    bool discard_ = false;
    // When the transfer last showed life; read by a waiting caller.
    std::atomic<Clock::rep> lastActivity_{0};
    ResponseHead arriving_;  // lines of the response coming in: the transfer thread's
    // Told, with the mutex held, when the headers are final, body bytes
    // come into an empty buffer or the transfer ends: a waiting caller is
    // woken for its own transfer only.
    std::condition_variable changed_;

    // The caller's only.
    std::string body_;
    std::size_t bodyPos_ = 0;
    Clock::time_point deadline_ = Clock::time_point::max();
};

void TransferContext::run() {
    std::vector<Command> batch;
    std::vector<std::pair<CurlHttpResponse*, CURLcode>> finished;
    std::deque<std::pair<AnswerWork, std::unique_ptr<HttpResponse>>> works;
    for (;;) {
        std::uint64_t serial = 0;
        {
            std::lock_guard lock(mutex);
            polling_ = false;
            if (stop_) return;
            batch.swap(commands_);
            serial = posted_;
        }
        for (const Command& c : batch) execute(c);
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            auto it = owners_.find(easy);
            if (it == owners_.end()) continue;
            finished.emplace_back(it->second, code);
            remove(easy);
        }
        bool idle = false;
        const bool detaching =
            std::any_of(batch.begin(), batch.end(), [](const Command& c) { return c.op == Op::Detach; });
        {
            std::lock_guard lock(mutex);
            for (auto& [owner, code] : finished) {
                owner->finish(code);
                if (code != CURLE_OK) continue;
                auto work = owner->takeWork();
                if (work.first) works.push_back(std::move(work));
            }
            executed_ = serial;
            idle = commands_.empty() && !stop_;
            polling_ = idle;
        }
        batch.clear();
        finished.clear();
        if (detaching) detached.notify_all();
        if (!works.empty()) {
            // One at a time: answers and requests are served between works,
            // so a caller waiting for one waits for one work at most.
            auto [work, copy] = std::move(works.front());
            works.pop_front();
            try {
                work(*copy);
            } catch (...) {
                // Only a head start: whoever asked does the work again.
            }
            continue;
        }
        if (idle) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
}

void TransferContext::execute(const Command& c) {
    switch (c.op) {
        case Op::Attach:
            if (curl_multi_add_handle(multi_, c.easy) == CURLM_OK) {
                owners_[c.easy] = c.owner;
            } else {
                std::lock_guard lock(mutex);
                c.owner->finish(CURLE_FAILED_INIT);
            }
            break;
        case Op::Unpause:
            if (owners_.contains(c.easy)) curl_easy_pause(c.easy, CURLPAUSE_CONT);
            break;
        case Op::Detach:
            if (!owners_.contains(c.easy)) break;
            {
                std::unique_lock lock(mutex);
                const bool paused = c.owner->takePause();
                if (paused) {
                    // What the unpause hands over belongs to nobody.
                    c.owner->setDiscarding(true);
                    lock.unlock();
                    curl_easy_pause(c.easy, CURLPAUSE_CONT);
                    lock.lock();
                    c.owner->setDiscarding(false);
                }
                c.owner->detached();
            }
            remove(c.easy);
            break;
        case Op::Dispose:
            recycle(c);
            break;
    }
}

void TransferContext::remove(CURL* easy) {
    curl_multi_remove_handle(multi_, easy);
    owners_.erase(easy);
}

class CurlPendingResponse final : public PendingResponse {
public:
    explicit CurlPendingResponse(std::unique_ptr<CurlHttpResponse> response) : response_(std::move(response)) {}
    std::unique_ptr<HttpResponse> take() override {
        if (!response_) return nullptr;
        response_->markTaken();
        if (!response_->awaitHeaders()) return nullptr;
        return std::move(response_);
    }

private:
    std::unique_ptr<CurlHttpResponse> response_;
};

std::shared_ptr<TransferContext> openTransferContext() { return std::make_shared<TransferContext>(); }

std::unique_ptr<HttpResponse> openTransfer(const std::shared_ptr<TransferContext>& context,
                                           const HttpClientOptions& options, const HttpRequest& request) {
    auto response = std::make_unique<CurlHttpResponse>(options, request, context);
    if (!response->start()) return nullptr;
    return response;
}

std::unique_ptr<PendingResponse> beginTransfer(const std::shared_ptr<TransferContext>& context,
                                               const HttpClientOptions& options, const HttpRequest& request,
                                               AnswerWork work) {
    auto response = std::make_unique<CurlHttpResponse>(options, request, context);
    response->setWork(std::move(work));
    response->launch();
    return std::make_unique<CurlPendingResponse>(std::move(response));
}

}  // namespace corvane
