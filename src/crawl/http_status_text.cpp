/*
 * Turns a status code's text into the line shown for it. The code is read as a whole decimal
 * number and looked up in a fixed table of codes and their full display lines. Text that is not
 * found, or is not a clean number, falls back to a generic prefix followed by the caller's text
 * unchanged. The table is searched from start to end, so the order of its entries does not change
 * any result.
 */
#include "crawl/http_status_text.h"

#include <charconv>
#include <utility>

namespace corvane {

namespace {

// Each entry pairs a code with its whole display line, the number included. Codes that are missing
// here, such as 306 or 425, fall through to the "Error Code: " fallback in httpStatusText.
constexpr std::pair<int, const char*> kTexts[] = {
    {100, "100 Continue"},
    {101, "101 Switching Protocols"},
    {102, "102 Processing"},
    {200, "200 OK"},
    {201, "201 Created"},
    {202, "202 Accepted"},
    {203, "203 Non-Authoritative Information"},
    {204, "204 No Content"},
    {205, "205 Reset Content"},
    {206, "206 Partial Content"},
    {207, "207 Multi-Status"},
    {208, "208 Already Reported"},
    {226, "226 IM Used"},
    {300, "300 Multiple Choices"},
    {301, "301 Moved Permanently"},
    {302, "302 Found"},
    {303, "303 See Other"},
    {304, "304 Not Modified"},
    {305, "305 Use Proxy"},
    {307, "307 Temporary Redirect"},
    {308, "308 Permanent Redirect"},
    {400, "400 Bad Request"},
    {401, "401 Unauthorized"},
    {402, "402 Payment Required"},
    {403, "403 Forbidden"},
    {404, "404 Not Found"},
    {405, "405 Method Not Allowed"},
    {406, "406 Not Acceptable"},
    {407, "407 Proxy Authentication Required"},
    {408, "408 Request Timeout"},
    {409, "409 Conflict"},
    {410, "410 Gone"},
    {411, "411 Length Required"},
    {412, "412 Precondition Failed"},
    {413, "413 Payload Too Large"},
    {414, "414 URI Too Long"},
    {415, "415 Unsupported Media Type"},
    {416, "416 Range Not Satisfiable"},
    {417, "417 Expectation Failed"},
    {418, "418 I'm a teapot"},
    {421, "421 Misdirected Request"},
    {422, "422 Unprocessable Entity"},
    {423, "423 Locked"},
    {424, "424 Failed Dependency"},
    {426, "426 Upgrade Required"},
    {451, "451 Unavailable For Legal Reasons"},
    {500, "500 Internal Server Error"},
    {501, "501 Not Implemented"},
    {502, "502 Bad Gateway"},
    {503, "503 Service Unavailable"},
    {504, "504 Gateway Timeout"},
    {505, "505 HTTP Version Not Supported"},
    {506, "506 Variant Also Negotiates"},
    {507, "507 Insufficient Storage"},
    {508, "508 Loop Detected"},
    {509, "509 Bandwidth Limit Exceeded"},
    {510, "510 Not Extended"},
};

}  // namespace

std::string httpStatusText(std::string_view code) {
    int value = 0;
    const char* end = code.data() + code.size();
    // from_chars takes an optional leading minus and decimal digits only. A leading space or plus
    // sign is a parse error.
    auto [ptr, ec] = std::from_chars(code.data(), end, value);
    // A parse error, an overflow or trailing text all set the value to 0, and no table entry has
    // 0. For example, "404 " stops at the space, becomes 0 and gives "Error Code: 404 ". An empty
    // code fails to parse and gives "Error Code: ".
    if (ec != std::errc() || ptr != end) value = 0;
    for (const auto& [number, text] : kTexts)
        if (number == value) return text;
    // The caller's text is kept exactly as given, so "999" gives "Error Code: 999".
    return "Error Code: " + std::string(code);
}

}  // namespace corvane
