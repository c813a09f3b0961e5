#pragma once
#include <filesystem>
#include <string_view>

namespace corvane {

// Replaces the file through a temporary file in its folder renamed over
// it: a reader sees the old or the new contents, never a part, and a failed
// write leaves the old file. A symbolic link stays and its target is
// replaced; the file keeps its permissions (a new one gets 0644). Throws
// corvane::WriteError with `failure` + the path + the system's reason.
void replaceFileContents(const std::filesystem::path& path, std::string_view bytes, std::string_view failure);

}  // namespace corvane
