#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Turning a link value into the address the crawler tests.
namespace corvane {

// Results longer than this (counted in code-page-932 bytes) are no result.
inline constexpr size_t kMaxResolvedLength = 1000;

// The absolute address of `link` against `base` (RFC 3986 reference
// resolution; nothing is escaped or unescaped). A local base path is taken
// as a "file://" address, so a local result starts with "file://". nullopt
// when the base is no absolute address and the link is not either, or when
// the result is too long.
std::optional<std::string> resolveAddress(std::string_view base, std::string_view link);

// A local path whose file name is empty gets `localIndex`; other addresses
// are returned unchanged.
std::string withDefaultDocument(std::string_view address, std::string_view localIndex);

// When the address has exactly one "://", runs of "/" after it become one.
std::string collapseSlashes(std::string_view address);

// The clean-up of every resolved link: a leading "file://" goes, "&amp;" and
// "&#38;" become "&", then the default document and collapsed slashes.
std::string cleanUpAddress(std::string_view resolved, std::string_view localIndex);
void cleanUpInPlace(std::string& address, std::string_view localIndex);

// A cleaned page link as it is recorded: the fragment ("#" after the first
// character, not after "&") split off, the rest encoded and without "../".
struct PageLink {
    std::string address;
    std::string fragment;  // with its "#", or empty
};
PageLink pageLinkForm(std::string_view cleaned);

}  // namespace corvane
