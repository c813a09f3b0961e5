/*
 * Runs a cpp-httplib server on a background thread and records the head of every request under a
 * mutex before routing. Tests can therefore read what arrived while handlers still run. start()
 * binds, launches listen_after_bind, and spins until the server reports running. The destructor
 * stops the server and joins its thread.
 */
#include "support/http_test_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace corvane::test {

std::string LocalHttpServer::Seen::value(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

LocalHttpServer::LocalHttpServer(std::string host) : host_(std::move(host)) {
    // Headers and body go out in separate writes: without this every answer
    // waits for the client's delayed acknowledgement.
    server_.set_tcp_nodelay(true);
    // Returning Unhandled passes the request on to the handlers registered on server(), so this
    // hook only records.
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.method, req.target, req.version, req.headers});
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

LocalHttpServer::~LocalHttpServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void LocalHttpServer::start(int port) {
    // A requested port that fails to bind becomes -1; a failed bind_to_any_port also gives a
    // non-positive value, which the check below turns into an exception.
    port_ = port > 0 ? (server_.bind_to_port(host_, port) ? port : -1) : server_.bind_to_any_port(host_);
    if (port_ <= 0) throw std::runtime_error("cannot bind a test server on " + host_);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://" + host_ + ":" + std::to_string(port_) + path;
}

// Returns a copy, so the caller reads it without holding the lock while the server thread keeps
// appending.
std::vector<LocalHttpServer::Seen> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

int unusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick the port, and getsockname reads back which one it chose.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("no free loopback port");
    const int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

int LocalHttpServer::requestsFor(const std::string& target) const {
    int n = 0;
    // Counts only exact matches of the target as written on the request line.
    for (const Seen& r : requests()) n += r.target == target;
    return n;
}

}  // namespace corvane::test
