#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"

// Line files in code page 932 with CR LF line ends.
namespace corvane {

class Cp932LineWriter {
public:
    // Truncates the file unless `append`; throws corvane::Error when it
    // cannot be opened. `mode` says how to write characters that code page
    // 932 cannot hold (numeric references for HTML).
    explicit Cp932LineWriter(const std::filesystem::path& path, bool append = false,
                             Unmappable mode = Unmappable::Question);
    ~Cp932LineWriter();
    Cp932LineWriter(const Cp932LineWriter&) = delete;
    Cp932LineWriter& operator=(const Cp932LineWriter&) = delete;

    // Writes one UTF-8 line with CR LF; flushes it to the system when
    // `flush` is set so that a reader sees every finished record. Throws
    // corvane::Error when the writer is closed or the write fails.
    void writeLine(std::string_view utf8, bool flush = false);
    void flush();
    // Throws corvane::Error when buffered lines cannot be written; the
    // destructor closes silently.
    void close();
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    Unmappable mode_;
};

// Splits code-page-932 bytes into UTF-8 lines at CR LF or a lone LF. A last
// line without an end still counts; a final line end adds no empty line.
std::vector<std::string> splitCp932Lines(std::string_view bytes);

// The bytes of a whole file; throws corvane::Error when it cannot be read.
std::string readFileBytes(const std::filesystem::path& path);

// Reads a whole file as above; throws corvane::Error when it cannot be read.
std::vector<std::string> readCp932Lines(const std::filesystem::path& path);

// A whole code-page-932 file as UTF-8 text, its line ends kept. Read and
// converted a block at a time, so a file of hundreds of megabytes is never
// held twice. Throws corvane::Error when it cannot be read.
std::string readCp932Text(const std::filesystem::path& path);

// Writes the lines as code page 932, each ended by CR LF; throws on failure.
void writeCp932Lines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                     Unmappable mode = Unmappable::Question);

}  // namespace corvane
