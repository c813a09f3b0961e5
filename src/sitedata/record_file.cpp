#include "sitedata/record_file.h"

#include <cerrno>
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

}  // namespace

RecordWriter::RecordWriter(const std::filesystem::path& path, Mode mode) : path_(path) {
    file_ = std::fopen(path.c_str(), mode == Mode::Append ? "ab" : "wb");
    if (!file_) throw WriteError("ファイルを開けません: " + path.string() + " (" + reason() + ")");
}

RecordWriter::~RecordWriter() {
    if (file_) std::fclose(file_);
}

void RecordWriter::add(std::string_view line) {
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
    if (holds_ > 0 && file_ && !hasLineBreak(line)) {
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
    if (!file_) throw WriteError("閉じたファイルには書き込めません: " + path_.string());
    // One conversion per record: ASCII records skip the converter entirely.
    if (holds_ > 0) {
        appendCp932(pending_, record_);
        return;
    }
    const std::string bytes = utf8ToCp932(record_);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
        // Kept for close(), so that a record lost here is not forgotten.
        failure_ = "ファイルに書き込めません: " + path_.string() + " (" + reason() + ")";
        throw WriteError(failure_);
    }
}

void RecordWriter::hold() { ++holds_; }

void RecordWriter::release() {
    if (holds_ > 0 && --holds_ > 0) return;
    writePending();
}

void RecordWriter::writePending() {
    if (pending_.empty()) return;
    if (!file_) throw WriteError("閉じたファイルには書き込めません: " + path_.string());
    std::string bytes;
    bytes.swap(pending_);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
        failure_ = "ファイルに書き込めません: " + path_.string() + " (" + reason() + ")";
        throw WriteError(failure_);
    }
}

void RecordWriter::close() {
    if (!file_) return;
    if (!failure_.empty()) {
        std::fclose(file_);
        file_ = nullptr;
        throw WriteError(failure_);
    }
    holds_ = 0;
    writePending();
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0)
        throw WriteError("ファイルに書き込めません: " + path_.string() + " (" + reason() + ")");
}

std::vector<std::string> splitWholeLines(std::string_view cp932Bytes) {
    const auto lastLf = cp932Bytes.rfind('\n');
    if (lastLf == std::string_view::npos) return {};
    return splitCp932Lines(cp932Bytes.substr(0, lastLf + 1));
}

std::vector<std::string> readWholeLines(const std::filesystem::path& path) {
    return splitWholeLines(readFileBytes(path));
}

std::vector<std::string> readRecordLines(const std::filesystem::path& path, std::size_t linesPerRecord) {
    return readRecordLines(path, datafile::RecordShape{linesPerRecord, 0});
}

std::vector<std::string> readRecordLines(const std::filesystem::path& path, const datafile::RecordShape& shape) {
    const std::string bytes = readFileBytes(path);
    checkRecordCount(bytes, shape);
    auto lines = splitWholeLines(bytes);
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
    const std::size_t fields = bytes.size() - lineEnds;
    if (lines / shape.lines > fields / shape.minFieldBytes)
        throw Error("ファイルの大きさに対して記録が多すぎます（" + std::to_string(lines) + " 行、" +
                    std::to_string(bytes.size()) + " バイト）");
}

}  // namespace corvane
