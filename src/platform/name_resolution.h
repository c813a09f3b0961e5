#pragma once
#include <string>
#include <string_view>

// Host names and IPv4 addresses through the system resolver.
namespace corvane {

// The last IPv4 address the resolver gives for `host`, dotted; empty when
// the name cannot be resolved.
std::string hostToIp(std::string_view host);

// The host name of an address (reverse lookup); empty on failure or when
// the system has no name for it.
std::string ipToHost(std::string_view ip);

}  // namespace corvane
