#pragma once
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test {

// A real HTTP server on a free port of a loopback address, run on a thread
// of the test process. Register handlers on server() before start().
class LocalHttpServer {
public:
    // What arrived, before the body is read (handlers see the body).
    struct Seen {
        std::string method;
        std::string target;  // as on the request line; absolute for a proxy
        std::string version;
        httplib::Headers headers;
        bool has(const std::string& name) const { return headers.find(name) != headers.end(); }
        std::string value(const std::string& name) const;
    };

    explicit LocalHttpServer(std::string host = "127.0.0.1");
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return server_; }
    // Any free port, or `port` for data that names one.
    void start(int port = 0);
    int port() const { return port_; }
    const std::string& host() const { return host_; }
    // "http://host:port" followed by the path.
    std::string url(const std::string& path) const;
    // Every request received so far, oldest first.
    std::vector<Seen> requests() const;
    // How many of them asked for this target.
    int requestsFor(const std::string& target) const;

private:
    std::string host_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

// A port on 127.0.0.1 that nothing listens on (bound, then released).
int unusedLoopbackPort();

}  // namespace corvane::test
