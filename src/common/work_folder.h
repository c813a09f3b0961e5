#pragma once
#include <cstddef>
#include <filesystem>
#include <string_view>

// Private folders under the system's temporary folder, named after the
// process that made them, "corvane-USE-PID-XXXXXX", so that what a killed
// process left behind can be told from what a live one still uses.
namespace corvane {

class WorkFolder {
public:
    // `use` says what the folder is for, in lower-case letters ("crawl").
    // Throws corvane::Error when the folder cannot be made.
    explicit WorkFolder(std::string_view use,
                        const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    // Removes the folder with its content.
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int lock_ = -1;  // held while the folder is in use
};

// Removes the work folders under `parent` that a process which has ended
// left behind: folders of the naming above only, owned by this user, whose
// process is gone and whose lock nobody holds (a process of another PID
// namespace sharing the folder holds its lock). Returns how many went.
std::size_t removeStaleWorkFolders(const std::filesystem::path& parent);
// The same under the system's temporary folder; nothing when there is none.
std::size_t removeStaleWorkFolders();

}  // namespace corvane
