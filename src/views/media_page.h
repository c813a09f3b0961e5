#pragma once
#include <string>
#include <string_view>

namespace corvane {

// The page of the movie viewer: the movie's object and embed elements
// with the address escaped. Without a player the engine shows the page
// without the movie.
std::string mediaPageHtml(std::string_view address);

inline constexpr std::string_view kMediaWindowTitle = "ビューア";

}  // namespace corvane
