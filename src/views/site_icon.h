#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.h"

// The small picture of a shown page's site, for the preview's tab: kept in
// memory only, and small.
namespace corvane {

inline constexpr std::size_t kSiteIconMaxBytes = 256 * 1024;

// The bytes of the first candidate that answers 200 with a body of at most
// kSiteIconMaxBytes; nullopt when none does. The client's time limits
// bound the wait.
std::optional<std::string> fetchSiteIcon(HttpClient& client, const std::vector<std::string>& candidates,
                                         std::string_view referrer);

}  // namespace corvane
