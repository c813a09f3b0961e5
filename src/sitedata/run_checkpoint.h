#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A run's data files are flushed one after another; a kill between or in
// the middle of those writes leaves them at different moments, so a resume
// would append to files that disagree (a page recorded without its queue
// entries, a torn line merged with the next). After each complete flush the
// run notes every file's length and its finished count in Ckpt.cvx; an
// interrupted run is cut back to the last such moment before it goes on.
namespace corvane {

struct RunCheckpoint {
    std::uint64_t sequence = 0;
    long long finished = 0;
    std::vector<std::pair<std::string, std::uint64_t>> sizes;  // file name, length in bytes

    bool operator==(const RunCheckpoint&) const = default;
};

// Two slots written in turn, each with its sequence number and a checksum,
// so that a write cut short leaves the other slot readable.
class CheckpointWriter {
public:
    // Creates the file anew. Throws corvane::WriteError.
    explicit CheckpointWriter(const std::filesystem::path& dataFolder);
    ~CheckpointWriter();
    CheckpointWriter(const CheckpointWriter&) = delete;
    CheckpointWriter& operator=(const CheckpointWriter&) = delete;

    // Throws corvane::WriteError.
    void write(long long finished, const std::vector<std::pair<std::string, std::uint64_t>>& sizes);

private:
    int fd_ = -1;
    std::uint64_t sequence_ = 0;
    std::filesystem::path path_;
};

inline constexpr std::size_t kCheckpointSlot = 1024;

// The newest sound slot of the folder's checkpoint; nullopt when there is none.
std::optional<RunCheckpoint> readCheckpoint(const std::filesystem::path& dataFolder);

// Cuts the data files of an interrupted run back to one moment: to the
// checkpoint when every file still reaches its noted length, else each file
// to its last whole line, and with `wholeRecords` the record files to their
// last whole record (data of older versions may hold shorter records, which
// only the loader reads). Returns the checkpoint's finished count when it
// was used. Throws corvane::Error when a file cannot be cut.
std::optional<long long> settleInterruptedRun(const std::filesystem::path& dataFolder, bool wholeRecords);

// Drops the checkpoint once the files are changed by anything but the run.
void removeCheckpoint(const std::filesystem::path& dataFolder);

}  // namespace corvane
