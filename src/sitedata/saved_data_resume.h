#pragma once
#include <filesystem>

// The resume files of an interrupted crawl (url.tmp and the folder TMP_)
// follow the data into the folder it is saved to.
namespace corvane {

inline constexpr const char* kResumeList = "url.tmp";
inline constexpr const char* kResumeFolder = "TMP_";

// Copies them from `base` into `target`, or moves them when `move` (base
// is then the program folder, which loses them). An existing url.tmp in the
// target is replaced; files already in the target's TMP_ are replaced by
// those of the same name. Nothing happens when base and target are one
// folder. Throws corvane::Error when a file cannot be carried.
void carryResumeFiles(const std::filesystem::path& base, const std::filesystem::path& target, bool move);

// Moves a file or folder, copying and deleting when a rename cannot cross
// file systems. Throws std::filesystem::filesystem_error.
void moveAcross(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace corvane
