/*
 * Writes and reads data files of CR LF lines in code page 932, grouped in fixed-size records.
 * RecordWriter gathers each record's UTF-8 lines in record_, converts them once and sends them
 * through writeAll, which uses the replaceable write call. Between hold() and release(), converted
 * records gather in pending_ instead and go out in one write. size_ counts only bytes known to be
 * written, so a failed write can be cut back to it, and failure_ keeps that error for close(). The
 * readers drop an unfinished last line, and checkRecordCount refuses files too small for their
 * line count before any line is split.
 */
#include "sitedata/record_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

#include "common/encoding.h"
#include "common/error.h"
#include "common/linefile.h"

namespace corvane {
namespace {

std::string reason() { return std::strerror(errno); }

// Line breaks inside a field are rare: two library searches find none.
bool hasLineBreak(std::string_view line) {
    return line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos;
}

// A function-local static, so the call exists on first use whatever the order of static
// initialisation; an empty function means ::write is used.
WriteCall& writeCall() {
    static WriteCall call;
    return call;
}

}  // namespace

void setWriteCall(WriteCall call) { writeCall() = std::move(call); }

// Loops because write(2) may take only part of the data, and retries on EINTR. A write of zero
// bytes is given ENOSPC so the caller's strerror has a reason to show.
bool writeAll(int fd, std::string_view data) {
    const WriteCall& call = writeCall();
    while (!data.empty()) {
        const long n = call ? call(fd, data.data(), data.size()) : ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

RecordWriter::RecordWriter(const std::filesystem::path& path, Mode mode) : path_(path) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) throw WriteError("ファイルを開けません: " + path.string() + " (" + reason() + ")");
    struct stat st {};
    // The file's starting length counts as whole records: in Append mode a failed write is cut
    // back to it, and in Create mode it is zero after O_TRUNC.
    if (::fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
}

RecordWriter::~RecordWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void RecordWriter::writeOut(std::string_view bytes) {
    // size_ grows only once every byte is out, so it marks the end of the last complete write.
    if (writeAll(fd_, bytes)) {
        size_ += bytes.size();
        return;
    }
    const std::string why = reason();
    // What got out of a failed write is part of a record: take it back.
    if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
        // The file keeps the part; readers and a resume cut it off.
    }
    // Kept for close(), so that a record lost here is not forgotten.
    failure_ = "ファイルに書き込めません: " + path_.string() + " (" + why + ")";
    throw WriteError(failure_);
}

void RecordWriter::add(std::string_view line) {
    // Only this line's bytes, from start on, are scanned and blanked, so "a\nb" becomes "a b" and
    // then gets its CR LF. The hasLineBreak test spares the byte loop for the usual line.
    const size_t start = record_.size();
    record_ += line;
    if (hasLineBreak(line)) {
        for (size_t i = start; i < record_.size(); ++i)
            if (record_[i] == '\r' || record_[i] == '\n') record_[i] = ' ';
    }
    record_ += "\r\n";
}

void RecordWriter::write(std::initializer_list<std::string_view> lines) {
    record_.clear();
    for (auto line : lines) add(line);
    commit();
}

void RecordWriter::writeLine(std::string_view line) {
    // Link lines by the hundred thousand: while held, straight to the
    // pending bytes, the line and its break converted alike.
    if (holds_ > 0 && fd_ >= 0 && !hasLineBreak(line)) {
        // This path skips record_ and commit's open check; a closed writer, or a line with a
        // break, goes through write() instead, which throws or blanks the break.
        appendCp932(pending_, line);
        pending_ += "\r\n";
        return;
    }
    write({line});
}

void RecordWriter::write(const std::vector<std::string>& lines) {
    record_.clear();
    for (const auto& line : lines) add(line);
    commit();
}

void RecordWriter::commit() {
    // Checked before the held path, so records never gather for a writer that is already closed.
    if (fd_ < 0) throw WriteError("閉じたファイルには書き込めません: " + path_.string());
    // One conversion per record: ASCII records skip the converter entirely.
    if (holds_ > 0) {
        appendCp932(pending_, record_);
        return;
    }
    writeOut(utf8ToCp932(record_));
}

void RecordWriter::hold() { ++holds_; }

// Only the release that ends the last hold sends pending_; a release with no hold open still sends
// whatever is pending.
void RecordWriter::release() {
    if (holds_ > 0 && --holds_ > 0) return;
    writePending();
}

void RecordWriter::writePending() {
    if (pending_.empty()) return;
    if (fd_ < 0) throw WriteError("閉じたファイルには書き込めません: " + path_.string());
    std::string bytes;
    // pending_ is emptied before the write, so when writeOut throws, the held records are dropped
    // rather than sent again, and failure_ tells of the loss.
    bytes.swap(pending_);
    writeOut(bytes);
}

void RecordWriter::close() {
    if (fd_ < 0) return;
    // Closer closes the descriptor and sets fd_ to -1 on every way out, including the throws
    // below, so the destructor does not close it a second time.
    struct Closer {
        int& fd;
        ~Closer() {
            ::close(fd);
            fd = -1;
        }
    } closer{fd_};
    // A failure already thrown once is thrown again here, before any pending data is written.
    if (!failure_.empty()) throw WriteError(failure_);
    // Holds still open are dropped so that the held records go out now.
    holds_ = 0;
    writePending();
}

std::vector<std::string> splitWholeLines(std::string_view cp932Bytes) {
    // Bytes after the last line feed are an unfinished line and are left out; a file with no line
    // feed gives no lines.
    const auto lastLf = cp932Bytes.rfind('\n');
    if (lastLf == std::string_view::npos) return {};
    return splitCp932Lines(cp932Bytes.substr(0, lastLf + 1));
}

std::string wholeLinesText(std::string cp932Bytes) {
    const auto lastLf = cp932Bytes.rfind('\n');
    // For example, "a\r\nb\r" keeps "a\r\n" and ends as "a\n"; with no line feed at all the text
    // is empty.
    cp932Bytes.resize(lastLf == std::string::npos ? 0 : lastLf + 1);
    // Link lines are ASCII but for the inline form of older data.
    const bool ascii = std::all_of(cp932Bytes.begin(), cp932Bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string text = ascii ? std::move(cp932Bytes) : cp932ToUtf8(cp932Bytes);
    // No code-page-932 trail byte is CR or LF: only a CR before LF goes.
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text[out++] = text[i];
    }
    text.resize(out);
    return text;
}

std::vector<std::string> readWholeLines(const std::filesystem::path& path) {
    return splitWholeLines(readFileBytes(path));
}

std::vector<std::string> readRecordLines(const std::filesystem::path& path, std::size_t linesPerRecord) {
    // A minimum field size of zero makes checkRecordCount return at once, so this form makes no
    // count check.
    return readRecordLines(path, datafile::RecordShape{linesPerRecord, 0});
}

std::vector<std::string> readRecordLines(const std::filesystem::path& path, const datafile::RecordShape& shape) {
    const std::string bytes = readFileBytes(path);
    checkRecordCount(bytes, shape);
    auto lines = splitWholeLines(bytes);
    // Cuts to a multiple of the record length: 23 lines of 10-line records leave 20.
    lines.resize(lines.size() - lines.size() % shape.lines);
    return lines;
}

void checkRecordCount(std::string_view bytes, const datafile::RecordShape& shape) {
    if (shape.minFieldBytes == 0 || shape.lines == 0 || bytes.empty()) return;
    std::size_t lines = 0;
    std::size_t lineEnds = 0;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p) {
        ++lines;
        lineEnds += p > begin && p[-1] == '\r' ? 2 : 1;
    }
    // Field bytes are all bytes but the line ends, and each record needs minFieldBytes of them.
    // For example, eight bytes of four CR LF lines give 4 lines, 8 line-end bytes and 0 field
    // bytes, so with 2-line records and a minimum of 1, 2 records against 0 allowed throws.
    const std::size_t fields = bytes.size() - lineEnds;
    if (lines / shape.lines > fields / shape.minFieldBytes)
        throw Error("ファイルの大きさに対して記録が多すぎます（" + std::to_string(lines) + " 行、" +
                    std::to_string(bytes.size()) + " バイト）");
}

}  // namespace corvane
