#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "views/list_common.h"

// Sort keys shared by the lists. Each column maps a row to one key, so the
// order is a true order (a comparison that switched its criteria from pair
// to pair would not be), and a sort computes each key once.
namespace corvane::sortkey {

// Ascending puts the later date first; rows without a date go last.
inline double date(std::optional<double> value) {
    return value ? -*value : std::numeric_limits<double>::infinity();
}
// Rows without a numeric size go last in ascending order, whatever the
// largest real size.
inline std::int64_t size(std::optional<std::int64_t> value) {
    return value ? *value : std::numeric_limits<std::int64_t>::max();
}
inline std::string text(std::string_view s) { return collationKey(s); }
// By content type; rows whose type names none ("??", empty) follow, by the
// extension of their address.
inline std::pair<int, std::string> type(std::string_view storedType, std::string_view extension) {
    if (storedType.find('/') != std::string_view::npos) return {0, collationKey(storedType)};
    return {1, collationKey(extension)};
}

template <class Key>
int compare(const Key& a, const Key& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Positions 0..n-1 ordered by key(i); equal keys keep their positions'
// order in both directions.
template <class KeyFn>
std::vector<std::uint32_t> order(std::size_t n, KeyFn key, bool ascending) {
    using Key = decltype(key(std::size_t{0}));
    std::vector<Key> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) keys.push_back(key(i));
    std::vector<std::uint32_t> out(n);
    std::iota(out.begin(), out.end(), 0u);
    if (ascending)
        std::stable_sort(out.begin(), out.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(out.begin(), out.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[b] < keys[a]; });
    return out;
}

}  // namespace corvane::sortkey
