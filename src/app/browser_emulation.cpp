#include "app/browser_emulation.h"

#include <charconv>
#include <cstdint>

namespace corvane {
namespace {

constexpr int kFallback = 11001;

}  // namespace

int browserEmulationValue(std::string_view svcVersion, std::string_view version) {
    std::string_view text = svcVersion.empty() ? version : svcVersion;
    // A leading dot does not cut: the whole text is parsed and fails.
    if (size_t dot = text.find('.', 1); dot != std::string_view::npos) text = text.substr(0, dot);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t major = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), major);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return kFallback;
    switch (major) {
    case 7: return 7000;
    case 8: return 8888;
    case 9: return 9999;
    case 10: return 10001;
    case 11: return 11001;
    case 12: return 12001;
    default: break;
    }
    // A major version whose value would not fit the 32-bit value counts as unreadable.
    const std::int64_t value = major * 1000 + 1;
    if (major > INT32_MAX / 1000 || major < INT32_MIN / 1000) return kFallback;
    return static_cast<int>(value);
}

}  // namespace corvane
