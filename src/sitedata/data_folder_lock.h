#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "common/error.h"

// One run or finalisation at a time in a data folder, also across
// processes: an advisory lock on "<folder>.lock" that the system drops with
// the process holding it, so a crashed program leaves nothing to take over.
namespace corvane {

inline constexpr const char* kDataFolderBusyText =
    "このデータフォルダは別の探査または処理が使用中です。その処理が終わってからやり直して下さい。";

class DataFolderLock {
public:
    // nullptr while another holder has it. Throws corvane::Error when the
    // lock file cannot be made.
    static std::unique_ptr<DataFolderLock> take(const std::filesystem::path& dataFolder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

// Another holder has the folder: what was asked cannot be done now.
class DataFolderBusy : public Error {
public:
    using Error::Error;
};

// The busy text with the folder named, for a message box.
std::string dataFolderBusyText(const std::filesystem::path& dataFolder);

}  // namespace corvane
