#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Items of the address history that older versions kept as a streamed
// combo box component (urllist.dat). nullopt when the bytes are not such a
// stream.
std::optional<std::vector<std::string>> readLegacyHistoryItems(std::string_view bytes);

}  // namespace corvane
