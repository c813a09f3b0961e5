#pragma once
#include <atomic>
#include <string>
#include <string_view>

#include "checks/link_check_outcome.h"
#include "platform/http_client.h"

// Checking an external link over HTTP, and what decides how a link is checked.
namespace corvane {

enum class LinkScheme { Http, Ftp, Fixed, Local };

// By the start of the lower-cased address: "http", "ftp:", the schemes that
// cannot be tested, else a local file.
LinkScheme linkSchemeOf(std::string_view address);

// What a check requests for an entry: its text up to "(redirect".
std::string checkedAddress(std::string_view entryAddress);

// The failed-host list's key: the address up to the first "/" after its
// "http://" or "https://" (the whole address when there is none).
std::string failedHostKey(std::string_view address);

// The fields from the answer to the request for `requested`; null when
// nothing answered. The body is read only for an icon.
LinkCheckOutcome httpLinkOutcome(HttpResponse* response, const std::string& requested,
                                 const std::atomic<bool>* stop = nullptr);

// "(no response)" in every field, as for a host that failed before.
LinkCheckOutcome noResponseOutcome();

}  // namespace corvane
