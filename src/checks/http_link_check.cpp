/*
 * Turns an HTTP response into the fields of a checked link entry, and decides from an address's
 * start whether it is checked over HTTP, over FTP, not at all, or as a local file. httpLinkOutcome
 * takes the status from a redirect, the status line or the bare code, in that order. It then fills
 * date, size and type from headers and leaves the image to chooseLinkImage, reading the body only
 * for a small icon. failedHostKey gives the per-host key under which a run remembers hosts that
 * never answered.
 */
#include "checks/http_link_check.h"

#include <array>

#include "checks/link_image.h"
#include "common/ascii.h"
#include "common/datetime.h"
#include "crawl/http_fetch.h"
#include "crawl/http_status_text.h"
#include "crawl/server_date.h"
#include "url/link_class.h"
#include "url/url_parts.h"

namespace corvane {

namespace {

bool differs(const std::string& requested, const std::string& final) {
    if (final == requested) return false;
    // A bare host is asked for as its root: that is no redirect.
    return !(final.size() == requested.size() + 1 && final.back() == '/' && final.starts_with(requested) &&
             isWebAddress(requested) && splitAddress(requested).head.find('/', requested.find("//") + 2) ==
                                               std::string_view::npos);
}

bool failedCode(char digit) { return digit == '4' || digit == '5'; }

// The date and date value of a Last-Modified header.
void readDate(LinkCheckOutcome& out, const std::optional<std::string>& modified) {
    if (!modified) {
        out.date = kCheckNoResponse;
        return;
    }
    if (modified->empty()) {
        out.date = "??";
        return;
    }
    const std::string field = serverDateToDateField(*modified);
    // A converted field starting with '*' carries a day count, which becomes dateValue and is
    // reformatted as the shown date; if the count does not parse, dateValue is emptied and the raw
    // field is shown.
    if (field.size() > 1 && field[0] == '*') {
        out.dateValue = field.substr(1);
        if (const auto days = parseDayCount(out.dateValue)) {
            out.date = formatDateTime(fromDayCount(*days));
            return;
        }
        out.dateValue.clear();
    }
    out.date = field;
}

std::string readIcon(HttpResponse& response, const std::atomic<bool>* stop) {
    std::string body;
    char block[kHttpReadBlock];
    for (;;) {
        // A stop, a read error or a body passing kLinkIconLimit all return nothing, so a partial
        // icon never reaches the entry.
        if (stop && stop->load()) return {};
        const std::ptrdiff_t n = response.read(block, sizeof block);
        if (n < 0) return {};
        if (n == 0) return body;
        if (body.size() + static_cast<std::size_t>(n) > kLinkIconLimit) return {};
        body.append(block, static_cast<std::size_t>(n));
    }
}

}  // namespace

LinkScheme linkSchemeOf(std::string_view address) {
    // Only the first eight characters are lowered, enough for every prefix tested; "http" also
    // covers "https".
    const std::string lower = asciiLowerCopy(address.substr(0, 8));
    if (lower.starts_with("http")) return LinkScheme::Http;
    if (lower.starts_with("ftp:")) return LinkScheme::Ftp;
    static constexpr std::array<std::string_view, 7> kFixed = {"news:", "gopher:", "mailto:", "telnet:",
                                                               "wais:",  "nntp:",   "tel"};
    for (std::string_view prefix : kFixed)
        if (lower.starts_with(prefix)) return LinkScheme::Fixed;
    return LinkScheme::Local;
}

std::string checkedAddress(std::string_view entryAddress) {
    return std::string(entryAddress.substr(0, entryAddress.find("(redirect")));
}

std::string failedHostKey(std::string_view address) {
    const std::string lower = asciiLowerCopy(address.substr(0, 8));
    std::size_t from = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
    if (from == 0) return std::string(address);
    return std::string(address.substr(0, address.find('/', from)));
}

LinkCheckOutcome noResponseOutcome() {
    LinkCheckOutcome out;
    out.status = out.date = out.size = out.type = kCheckNoResponse;
    out.failed = true;
    out.imageKey = kErrorImageKey;
    return out;
}

LinkCheckOutcome httpLinkOutcome(HttpResponse* response, const std::string& requested, const std::atomic<bool>* stop) {
    if (!response) return noResponseOutcome();
    LinkCheckOutcome out;
    const std::optional<std::string> final = response->finalUrl();
    const bool redirected = final && differs(requested, *final);
    if (redirected) {
        out.status = "Redirected to:" + *final;
    } else if (const auto line = response->statusLine()) {
        out.status = *line;
        // In "HTTP/1.1 404 Not Found" index 9 is the first digit of the code, and 4 or 5 marks
        // failure; a line of nine characters or fewer is never failed.
        out.failed = line->size() > 9 && failedCode((*line)[9]);
    } else if (const auto code = response->statusCode()) {
        out.status = httpStatusText(*code);
        out.failed = !out.status.empty() && failedCode(out.status[0]);
    } else {
        out.status = kCheckNoResponse;
        out.failed = true;
    }

    readDate(out, response->header("Last-Modified"));
    const auto length = response->header("Content-Length");
    // A Content-Length that is not a whole number is shown as "(data corrupted)" rather than
    // passed through.
    out.size = !length ? std::string(kCheckNoResponse) : isWholeNumber(*length) ? *length : "(data corrupted)";
    const auto type = response->header("Content-Type");
    out.type = type ? *type : std::string(kCheckNoResponse);

    const std::string typeClass = typeExtensionOfAddress(requested);
    std::string picture;
    if (!out.failed && typeClass == ".ico" && asciiLowerCopy(out.type).find("ico") != std::string::npos)
        picture = readIcon(*response, stop);
    chooseLinkImage(out, true, typeClass, fileName(requested), std::move(picture));
    return out;
}

}  // namespace corvane
