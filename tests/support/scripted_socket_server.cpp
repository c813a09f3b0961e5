/*
 * Serves scripted raw bytes over loopback TCP. The constructor listens on a system-chosen port and
 * starts an acceptor thread, which gives each connection its own worker running the script with a
 * Connection. Connection reads the request head, sends, drips bytes one at a time and pauses; each
 * of these gives up once the server is stopping. The destructor sets the stop flag under the mutex
 * and shuts down every open socket and the listener so blocked calls return. It then joins the
 * acceptor before the workers.
 */
#include "support/scripted_socket_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace corvane::test {

std::string ScriptedSocketServer::Connection::readRequest() {
    std::string head;
    char c = 0;
    // A byte at a time: the head is small, and nothing after it is taken.
    while (head.size() < 65536 && !head.ends_with("\r\n\r\n")) {
        // A closed or failed receive returns an empty head.
        if (::recv(fd_, &c, 1, 0) != 1) return {};
        head += c;
    }
    // The path is the text between the first two spaces: for "GET /a HTTP/1.1", sp is 3 and end is
    // 6, giving "/a". Without a second space the path stays empty.
    const auto sp = head.find(' ');
    const auto end = sp == std::string::npos ? sp : head.find(' ', sp + 1);
    path_ = end == std::string::npos ? std::string() : head.substr(sp + 1, end - sp - 1);
    return head;
}

bool ScriptedSocketServer::Connection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (server_.stopping()) return false;
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE; a partial write loops on the
        // remaining bytes.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        server_.sent_ += static_cast<std::uint64_t>(n);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool ScriptedSocketServer::Connection::drip(std::string_view bytes, std::chrono::milliseconds gap) {
    for (char c : bytes)
        if (!pause(gap) || !send(std::string_view(&c, 1))) return false;
    return true;
}

bool ScriptedSocketServer::Connection::pause(std::chrono::milliseconds time) {
    std::unique_lock lock(server_.mutex_);
    // wait_for returns true when stopping() held, so pause answers false on a stop and true after
    // the full time.
    return !server_.stopped_.wait_for(lock, time, [this] { return server_.stopping(); });
}

ScriptedSocketServer::ScriptedSocketServer(Script script) : script_(std::move(script)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The zeroed address leaves the port 0, so the system chooses one and getsockname reads it
    // back.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

ScriptedSocketServer::~ScriptedSocketServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Blocked sends and receives return at once.
        for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    stopped_.notify_all();
    ::shutdown(listenFd_, SHUT_RDWR);
    // Joining the acceptor first means nothing appends to workers_ while it is walked below.
    acceptor_.join();
    for (std::thread& t : workers_) t.join();
    ::close(listenFd_);
}

std::string ScriptedSocketServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void ScriptedSocketServer::acceptLoop() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        // accept fails once the listener is shut down; any other failure just retries.
        if (fd < 0) {
            if (stopping()) return;
            continue;
        }
        std::lock_guard lock(mutex_);
        // This check runs under the same lock the destructor holds while setting stopping_, so no
        // connection joins open_ after the shutdown pass.
        if (stopping()) {
            ::close(fd);
            return;
        }
        open_.push_back(fd);
        workers_.emplace_back([this, fd] {
            Connection connection(*this, fd);
            try {
                script_(connection);
            } catch (...) {
                // A script that fails only closes its connection.
            }
            std::lock_guard closing(mutex_);
            // The fd leaves open_ under the lock before it is closed, so the destructor never
            // shuts down a descriptor number that has already been reused.
            open_.erase(std::find(open_.begin(), open_.end(), fd));
            ::close(fd);
        });
    }
}

// For example, httpHead("200 OK", {"Content-Length: 0"}) gives "HTTP/1.1 200 OK\r\nContent-Length:
// 0\r\n\r\n".
std::string httpHead(const std::string& status, const std::vector<std::string>& headers) {
    std::string head = "HTTP/1.1 " + status + "\r\n";
    for (const std::string& h : headers) head += h + "\r\n";
    return head + "\r\n";
}

}  // namespace corvane::test
