/*
 * Runs link checks with a pool of worker threads for HTTP, while the calling thread dispatches,
 * collects answers and handles FTP, fixed-scheme and local entries itself. Each chosen entry gets
 * a slot, and HTTP slots queue per host. A dispatch loop hands the earliest pending slot to a
 * worker within the window, per-host and pause limits, and workers push Answers back under one
 * mutex. The loop settles answers and requeues 429/503 retries, and emit reports results strictly
 * in list order, rewriting later entries of a host that went silent. A stop waits out requests in
 * flight before the workers are joined.
 */
#include "checks/link_check_run.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "checks/http_link_check.h"
#include "checks/offline_link_checks.h"
#include "common/datetime.h"
#include "crawl/http_fetch.h"
#include "crawl/server_date.h"

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

// How long a Retry-After asks to wait: seconds or a date; absent when it
// says neither.
std::optional<Clock::duration> retryAfter(const std::string& value) {
    // A plain number is seconds; otherwise a date converted to a '*'-prefixed day count gives the
    // time left until it, floored at zero so that a past date means retry now. A number too large
    // for stoll throws, which ask's catch turns into no response.
    if (isWholeNumber(value)) return std::chrono::seconds(std::stoll(value));
    const std::string field = serverDateToDateField(value);
    if (field.size() < 2 || field[0] != '*') return std::nullopt;
    const auto days = parseDayCount(std::string_view(field).substr(1));
    if (!days) return std::nullopt;
    const auto wait = fromDayCount(*days) - std::chrono::system_clock::now();
    return std::max<Clock::duration>(Clock::duration::zero(), std::chrono::duration_cast<Clock::duration>(wait));
}

// A worker's unit of work: slot indexes chosen, tooManyWait is the slot's current 429 back-off,
// and mayRetry lets a 429/503 come back as a retry request instead of a result.
struct Job {
    std::size_t slot;
    std::string address;
    Clock::duration tooManyWait;
    bool mayRetry;
};

struct Answer {
    std::size_t slot;
    LinkCheckOutcome outcome;
    bool reached = true;                         // the host answered
    std::optional<Clock::duration> retryAfter;   // asked to ask again
};

// reached stays false until the host answers once, and until then only one request at a time goes
// to it; failed makes the dispatcher settle all its pending slots as no response.
struct HostState {
    int inFlight = 0;
    bool reached = false;
    bool failed = false;
    Clock::time_point nextStart{};
    std::deque<std::size_t> pending;  // slots, in list order
};

struct SlotState {
    int attempts = 0;
    Clock::duration tooManyWait{};
    std::optional<LinkCheckOutcome> outcome;
    bool reached = true;
    bool done = false;
};

// One request and what its answer says, on a worker's own client.
Answer ask(HttpClient& client, const Job& job, const LinkCheckPace& pace, const std::atomic<bool>& stop) {
    Answer answer{job.slot, {}, true, std::nullopt};
    try {
        const auto headers = requestHeaders(job.address);
        // Without request headers no request is made, but reached stays true, so the host is not
        // marked as failed.
        if (!headers) {
            answer.outcome = noResponseOutcome();
            return answer;
        }
        auto response = client.open(HttpRequest{job.address, *headers, std::nullopt});
        if (!response) {
            answer.reached = false;
            answer.outcome = noResponseOutcome();
            return answer;
        }
        const std::string code = response->statusCode().value_or("");
        // A 503 without Retry-After has no wait and falls through to a normal result, as does any
        // wait above longestWait; a retry Answer carries no outcome, only retryAfter.
        if (job.mayRetry && (code == "429" || code == "503")) {
            std::optional<Clock::duration> wait;
            if (const auto header = response->header("Retry-After")) wait = retryAfter(*header);
            if (!wait && code == "429") wait = job.tooManyWait;
            if (wait && *wait <= pace.longestWait) {
                answer.retryAfter = wait;
                return answer;
            }
        }
        answer.outcome = httpLinkOutcome(response.get(), job.address, &stop);
    } catch (const std::exception&) {
        // Whatever went wrong, the entry gets an answer, so no pass loops on it.
        answer.outcome = noResponseOutcome();
    }
    return answer;
}

}  // namespace

LinkCheckPace clampedPace(LinkCheckPace pace) {
    // Bounds: window 1–32, perHost 1–8, hostPause 0–10 s, retries 0–5, longestWait 1 s–10 min;
    // tooManyWait is left as given.
    pace.window = std::clamp(pace.window, 1, 32);
    pace.perHost = std::clamp(pace.perHost, 1, 8);
    pace.hostPause = std::clamp(pace.hostPause, std::chrono::milliseconds(0), std::chrono::milliseconds(10000));
    pace.retries = std::clamp(pace.retries, 0, 5);
    pace.longestWait = std::clamp(pace.longestWait, std::chrono::seconds(1), std::chrono::seconds(600));
    return pace;
}

LinkCheckPace paceOf(const Settings& settings) {
    LinkCheckPace pace;
    pace.window = settings.checkWindow;
    pace.perHost = settings.checkPerHost;
    pace.hostPause = std::chrono::milliseconds(settings.checkHostPause);
    pace.retries = settings.checkRetries;
    pace.longestWait = std::chrono::seconds(settings.checkRetryWait);
    return clampedPace(pace);
}

LinkCheckRunResult runLinkChecks(const std::vector<std::string>& addresses, const std::vector<std::size_t>& chosen,
                                 const ClientFactory& openClient, const LinkCheckPace& givenPace,
                                 const std::atomic<bool>& stop, LinkCheckObserver& observer, bool background,
                                 LinkCheckMemory* memory) {
    const LinkCheckPace pace = clampedPace(givenPace);
    const std::size_t total = chosen.size();
    LinkCheckRunResult result;
    if (total == 0) return result;
    auto stopped = [&stop] { return stop.load(); };

    std::vector<SlotState> slots(total);
    std::vector<std::string> requested(total);
    std::map<std::string, HostState> hosts;
    std::vector<std::string> slotHost(total);
    std::deque<std::size_t> offline;  // slots needing no worker, in order
    // Non-HTTP slots keep an empty slotHost, which keeps them out of emit's host tracking. A host
    // already in memory's failedHosts starts failed, so none of its entries is requested.
    for (std::size_t k = 0; k < total; ++k) {
        const std::string& address = addresses.at(chosen[k]);
        slots[k].tooManyWait = pace.tooManyWait;
        if (linkSchemeOf(address) == LinkScheme::Http) {
            requested[k] = checkedAddress(address);
            slotHost[k] = failedHostKey(requested[k]);
            HostState& host = hosts[slotHost[k]];
            host.pending.push_back(k);
            if (memory && memory->failedHosts.count(slotHost[k])) host.failed = true;
        } else {
            offline.push_back(k);
        }
    }

    // Workers take jobs and hand answers back; each opens its client once.
    std::mutex lock;
    std::condition_variable jobReady, answerReady;
    std::deque<Job> jobs;
    std::deque<Answer> answers;
    bool closing = false;
    auto worker = [&] {
        std::unique_ptr<HttpClient> client;
        for (;;) {
            Job job;
            {
                std::unique_lock guard(lock);
                // Wakes for a job or for closing, and returns only once the queue is empty, which
                // closing ensures by clearing it.
                jobReady.wait(guard, [&] { return closing || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // The client is opened on the first job; if opening fails, the answer is unreached,
            // which fails that host, and the next job tries to open it again.
            if (!client) client = openClient(stopped);
            Answer answer = client ? ask(*client, job, pace, stop) : Answer{job.slot, noResponseOutcome(), false, {}};
            {
                std::lock_guard guard(lock);
                answers.push_back(std::move(answer));
            }
            answerReady.notify_one();
        }
    };
    std::vector<std::thread> workers;
    const std::size_t httpCount = total - offline.size();
    for (int i = 0; i < pace.window && static_cast<std::size_t>(i) < httpCount; ++i) workers.emplace_back(worker);

    std::unique_ptr<HttpClient> ownClient;
    std::optional<FtpLinkChecker> ftp;
    std::size_t nextEmit = 0;
    int inFlight = 0;
    std::map<std::string, bool> emittedFailed;

    auto settle = [&](std::size_t k, LinkCheckOutcome outcome, bool reached) {
        slots[k].outcome = std::move(outcome);
        slots[k].reached = reached;
        slots[k].done = true;
    };
    // Results go out in list order; after a host's first silence, its later
    // entries read as if they had not been asked, as one at a time would.
    auto emit = [&](bool pastGaps) {
        // With pastGaps false the walk stops at the first unfinished slot; with true it steps over
        // such slots, so answered entries after a gap are still reported.
        for (; nextEmit < total && (slots[nextEmit].done || pastGaps); ++nextEmit) {
            SlotState& s = slots[nextEmit];
            if (!s.done) continue;
            if (s.outcome) {
                if (!slotHost[nextEmit].empty()) {
                    // Once a host's unreached result has been emitted, every later entry of that
                    // host is reported as no response, even if its own request succeeded, matching
                    // a one-at-a-time run.
                    if (emittedFailed[slotHost[nextEmit]]) s.outcome = noResponseOutcome();
                    else if (!s.reached) {
                        emittedFailed[slotHost[nextEmit]] = true;
                        if (memory) memory->failedHosts.insert(slotHost[nextEmit]);
                    }
                }
                observer.checked(chosen[nextEmit], *s.outcome);
                ++result.checked;
            }
        }
    };

    for (;;) {
        std::deque<Answer> arrived;
        {
            std::lock_guard guard(lock);
            // Swapping takes all answers at once, so the lock is not held while they are
            // processed.
            arrived.swap(answers);
        }
        for (Answer& a : arrived) {
            HostState& host = hosts[slotHost[a.slot]];
            --host.inFlight;
            --inFlight;
            if (stop) {
                slots[a.slot].done = true;  // abandoned: stays unchecked
                continue;
            }
            // One unreached answer fails the host, and its remaining pending slots are settled as
            // no response at the next dispatch scan.
            if (!a.reached) host.failed = true;
            else host.reached = true;
            if (a.retryAfter) {
                SlotState& s = slots[a.slot];
                ++s.attempts;
                // The doubling applies to the next 429 without Retry-After: with the default pace
                // that is 5 s, then 10 s, then 20 s.
                s.tooManyWait *= 2;
                host.nextStart = std::max(host.nextStart, Clock::now() + *a.retryAfter);
                // Reinserting in sorted place keeps list order: pending {5, 9} with slot 7 back
                // becomes {5, 7, 9}.
                host.pending.insert(std::upper_bound(host.pending.begin(), host.pending.end(), a.slot), a.slot);
                continue;
            }
            settle(a.slot, std::move(a.outcome), a.reached);
        }

        if (stop) {
            // After a stop nothing new is dispatched, and the loop only waits until every request
            // in flight has answered.
            if (inFlight == 0) break;
        } else {
            // Links that need no worker, FTP on this thread with its one
            // connection.
            while (!offline.empty() && !stop) {
                const std::size_t k = offline.front();
                offline.pop_front();
                const std::string& address = addresses[chosen[k]];
                observer.checking(chosen[k], k + 1, total);
                switch (linkSchemeOf(address)) {
                case LinkScheme::Ftp:
                    // One client and one FtpLinkChecker serve all FTP entries on this thread, so
                    // consecutive links on one host reuse the connection; without a client, each
                    // FTP entry settles as no response.
                    if (!ownClient) ownClient = openClient(stopped);
                    if (!ownClient) {
                        settle(k, noResponseOutcome(), true);
                        break;
                    }
                    if (!ftp) {
                        ftp.emplace(*ownClient, background,
                                    [&observer](const FtpCheckStep& step) { observer.ftpStep(step); });
                    }
                    settle(k, ftp->check(address), true);
                    break;
                case LinkScheme::Fixed:
                    settle(k, fixedStatusOutcome(address), true);
                    break;
                default:
                    settle(k, localFileOutcome(address), true);
                    break;
                }
                emit(false);
            }

            // Hand out what the window and the hosts allow, earliest entry first.
            const auto now = Clock::now();
            for (;;) {
                HostState* best = nullptr;
                for (auto& [key, host] : hosts) {
                    if (host.pending.empty()) continue;
                    // Failed hosts are flushed before the window test, so their entries settle
                    // even when the window is full.
                    if (host.failed) {
                        for (std::size_t k : host.pending) settle(k, noResponseOutcome(), false);
                        host.pending.clear();
                        continue;
                    }
                    if (inFlight >= pace.window || now < host.nextStart) continue;
                    // A host that has not answered yet gets one request at a time; perHost applies
                    // only after it has answered once.
                    if (host.inFlight >= (host.reached ? pace.perHost : 1)) continue;
                    // Among eligible hosts, the one whose next slot comes earliest in the list
                    // wins, so results become ready close to list order.
                    if (!best || host.pending.front() < best->pending.front()) best = &host;
                }
                if (!best) break;
                const std::size_t k = best->pending.front();
                best->pending.pop_front();
                ++best->inFlight;
                ++inFlight;
                best->nextStart = Clock::now() + pace.hostPause;
                observer.checking(chosen[k], k + 1, total);
                {
                    std::lock_guard guard(lock);
                    // mayRetry is attempts < retries: with retries 2, the first two 429/503
                    // answers may ask for a retry and the third is final.
                    jobs.push_back({k, requested[k], slots[k].tooManyWait, slots[k].attempts < pace.retries});
                }
                jobReady.notify_one();
            }
        }
        emit(false);
        if (nextEmit == total && inFlight == 0) break;

        // Until an answer comes, a held host may start again, or stop.
        Clock::time_point wake = Clock::now() + std::chrono::milliseconds(100);
        for (auto& [key, host] : hosts)
            if (!host.pending.empty() && host.nextStart > Clock::now()) wake = std::min(wake, host.nextStart);
        std::unique_lock guard(lock);
        answerReady.wait_until(guard, wake, [&] { return !answers.empty(); });
    }

    {
        std::lock_guard guard(lock);
        closing = true;
        // Clearing queued jobs lets each worker's wait end with an empty queue, so the joins
        // return.
        jobs.clear();
    }
    jobReady.notify_all();
    for (auto& t : workers) t.join();
    result.stopped = stop.load();
    // After a stop, what was answered still counts; the rest stays unchecked.
    emit(true);
    return result;
}

}  // namespace corvane
