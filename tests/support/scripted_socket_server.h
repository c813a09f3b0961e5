#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace corvane::test {

// A TCP server on 127.0.0.1 whose every connection runs a script, for the
// servers an HTTP library will not imitate: headers a byte at a time,
// silence, a body shorter than announced, a body without end. Destroying
// it ends every script at its next send or pause.
class ScriptedSocketServer {
public:
    class Connection {
    public:
        // The request head up to its empty line; empty when the peer went.
        std::string readRequest();
        // The path of the request line read last.
        const std::string& path() const { return path_; }
        // False once the peer has gone or the server stops.
        bool send(std::string_view bytes);
        // One byte after another, `gap` apart.
        bool drip(std::string_view bytes, std::chrono::milliseconds gap);
        // False when the server stops first.
        bool pause(std::chrono::milliseconds time);

    private:
        friend class ScriptedSocketServer;
        Connection(ScriptedSocketServer& server, int fd) : server_(server), fd_(fd) {}
        ScriptedSocketServer& server_;
        int fd_;
        std::string path_;
    };
    using Script = std::function<void(Connection&)>;

    explicit ScriptedSocketServer(Script script);
    ~ScriptedSocketServer();
    ScriptedSocketServer(const ScriptedSocketServer&) = delete;
    ScriptedSocketServer& operator=(const ScriptedSocketServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:port" followed by the path.
    std::string url(const std::string& path) const;
    // Body and head bytes the scripts got into the socket, all connections.
    std::uint64_t bytesSent() const { return sent_; }

private:
    void acceptLoop();
    bool stopping() const { return stopping_; }

    Script script_;
    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> sent_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<int> open_;  // under mutex_
    std::vector<std::thread> workers_;  // under mutex_
};

// The start of an HTTP/1.1 answer: status line and header lines, then the
// empty line.
std::string httpHead(const std::string& status, const std::vector<std::string>& headers);

}  // namespace corvane::test
