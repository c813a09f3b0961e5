#include "platform/name_resolution.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

namespace corvane {

std::string hostToIp(std::string_view host) {
    if (host.empty() || host.find('\0') != std::string_view::npos) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(std::string(host).c_str(), nullptr, &hints, &list) != 0) return {};
    std::string last;
    for (addrinfo* p = list; p; p = p->ai_next) {
        if (p->ai_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) last = text;
    }
    freeaddrinfo(list);
    return last;
}

std::string ipToHost(std::string_view ip) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (inet_pton(AF_INET, std::string(ip).c_str(), &addr.sin_addr) != 1) return {};
    char name[NI_MAXHOST] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), sizeof addr, name, sizeof name, nullptr, 0,
                    NI_NAMEREQD) != 0)
        return {};
    return name;
}

}  // namespace corvane
