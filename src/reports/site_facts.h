#pragma once
#include <string>
#include <string_view>

#include "platform/http_client.h"

// What the report tells of the server behind the start address. The texts
// are the ones saving stores under StatusCode, HostName, DNS, Reverse,
// LastModified and ServerSystem.
namespace corvane {

struct SiteFacts {
    std::string statusCode;    // "200 OK"
    std::string hostName;      // what follows the scheme up to the next "/"
    std::string dns;           // the last IPv4 address of the host
    std::string reverse;       // "(" + the address's host name + ")"
    std::string lastModified;  // "*" + day count, or "0" for an unreadable date
    std::string serverSystem;  // the Server header

    bool operator==(const SiteFacts&) const = default;
};

// The text after "http://" or "https://" up to the next "/"; a port or
// user info stays in it.
std::string reportHostName(std::string_view startAddress);

// Name resolution and one request to the start address, of which only the
// headers are read. What fails stays empty.
SiteFacts lookUpSiteFacts(std::string_view startAddress, HttpClient& client);

// The host name of a Reverse text, without its parentheses.
std::string reverseName(std::string_view reverse);

}  // namespace corvane
