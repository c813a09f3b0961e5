#pragma once
#include <string_view>

// The order of folder addresses in the folder list: every folder is
// directly followed by all of its descendants (pre-order).
namespace corvane {

// Compares without regard to ASCII case, with the separators "/" and "\"
// below every other character, so that "a/b" comes before "a-b" and "a.b"
// and a folder's subtree is never split. Where two texts differ only in
// case the capital comes first, so distinct folders never collapse.
bool folderLess(std::string_view a, std::string_view b);

}  // namespace corvane
