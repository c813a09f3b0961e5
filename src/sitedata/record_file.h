#pragma once
#include <cstdint>
#include <functional>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/data_files.h"

// Data files made of fixed-size records of CR LF lines in code page 932.
namespace corvane {

// The system's write(2), which tests replace to cut writes short, fail them
// or freeze the files as a kill would. Returns the bytes written or -1 with
// errno set.
using WriteCall = std::function<long(int fd, const char* data, std::size_t size)>;
void setWriteCall(WriteCall call);  // empty: the system's own
// Writes all of `data` through the write call; false with errno set.
bool writeAll(int fd, std::string_view data);

// Keeps one data file open for a run and appends whole records. A write
// that fails part-way is taken back, so the file never ends in part of a
// record the program knows of; a kill in the middle of a write can still
// leave one, which readers and a resumed run cut off (see run_checkpoint.h).
class RecordWriter {
public:
    enum class Mode { Create, Append };
    // Throws corvane::Error when the file cannot be opened.
    RecordWriter(const std::filesystem::path& path, Mode mode);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // UTF-8 lines; a CR or LF inside a line is written as a blank. Throws
    // corvane::Error when the write fails.
    void write(std::initializer_list<std::string_view> lines);
    void write(const std::vector<std::string>& lines);
    void writeLine(std::string_view line);
    // While held, whole records collect in memory and go to the system
    // together on release: a kill loses the held records, never part of one.
    // Holds nest: the records go out when the last hold is released.
    void hold();
    void release();
    // Throws when the last data cannot be written; the destructor closes quietly.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }
    // The bytes of the file that hold whole records.
    std::uint64_t size() const { return size_; }
    // A write failed: records of it are lost.
    bool failed() const { return !failure_.empty(); }

private:
    void add(std::string_view line);
    void commit();
    void writePending();
    void writeOut(std::string_view bytes);

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::filesystem::path path_;
    std::string record_;
    int holds_ = 0;
    std::string pending_;
    std::string failure_;  // a failed release, reported again by close()
};

// The whole lines of a file (those ended by a line feed) as UTF-8; an
// unfinished last line, the trace of a write cut short, is left out.
// Throws corvane::Error when the file cannot be read.
std::vector<std::string> readWholeLines(const std::filesystem::path& path);
std::vector<std::string> splitWholeLines(std::string_view cp932Bytes);
// The same lines as one UTF-8 text, each ended by "\n" alone, without a
// string per line: for files of millions of lines.
std::string wholeLinesText(std::string cp932Bytes);
// Calls `line` with each line of such a text.
template <typename Visit>
void forEachTextLine(std::string_view text, Visit line) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        line(text.substr(start, end - start));
        start = end + 1;
    }
}

// The lines of the whole records of a file: a trailing part record is cut.
std::vector<std::string> readRecordLines(const std::filesystem::path& path, std::size_t linesPerRecord);
// The same, refused by checkRecordCount first.
std::vector<std::string> readRecordLines(const std::filesystem::path& path, const datafile::RecordShape& shape);

// Throws corvane::Error when the bytes hold more whole records than their
// size allows for records of `shape`, as a flood of empty lines does. Runs
// before the lines are split, in one pass and without a copy: each line
// costs far more in memory than its bytes.
void checkRecordCount(std::string_view cp932Bytes, const datafile::RecordShape& shape);

}  // namespace corvane
