/*
 * Reads and writes code page 932 text files while the program works in UTF-8. Readers decode with
 * cp932ToUtf8 and split lines on LF. Writers encode each line with utf8ToCp932 and end it with CR
 * LF. Cp932LineWriter owns one stdio stream from its construction until close or destruction.
 * Failures throw WriteError or Error with the path and the system's reason.
 */
#include "common/linefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "common/error.h"

namespace corvane {
namespace {

// strerror reads errno, so this must run before anything that could change errno.
std::string reason() { return std::strerror(errno); }

}  // namespace

// With append false the file is created or truncated. A failure to open throws, so every writer
// starts with an open file.
Cp932LineWriter::Cp932LineWriter(const std::filesystem::path& path, bool append, Unmappable mode)
    : path_(path), mode_(mode) {
    file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (!file_) throw WriteError("ファイルを開けません: " + path.string() + " (" + reason() + ")");
}

// The destructor ignores a failed close; a caller that must know whether the last bytes were
// written calls close instead.
Cp932LineWriter::~Cp932LineWriter() {
    if (file_) std::fclose(file_);
}

// flushNow hands the line to the system at once instead of leaving it in the stdio buffer.
void Cp932LineWriter::writeLine(std::string_view utf8, bool flushNow) {
    if (!file_) throw WriteError("閉じたファイルには書き込めません: " + path_.string());
    std::string bytes = utf8ToCp932(utf8, mode_);
    bytes += "\r\n";
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw WriteError("ファイルに書き込めません: " + path_.string() + " (" + reason() + ")");
    if (flushNow) flush();
}

void Cp932LineWriter::flush() {
    if (file_ && std::fflush(file_) != 0)
        throw WriteError("ファイルに書き込めません: " + path_.string() + " (" + reason() + ")");
}

// file_ is cleared before fclose, so after a failed close neither a second close nor the
// destructor closes the stream again.
void Cp932LineWriter::close() {
    if (!file_) return;
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0)
        throw WriteError("ファイルに書き込めません: " + path_.string() + " (" + reason() + ")");
}

// An empty input gives no lines, and a final LF adds no empty line.
std::vector<std::string> splitCp932Lines(std::string_view bytes) {
    // No code-page-932 trail byte is CR or LF, so converting the whole text
    // at once cannot move a line end.
    std::string text = cp932ToUtf8(bytes);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string::npos ? text.size() : lf;
        size_t stop = end;
        if (lf != std::string::npos && stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text, start, stop - start);
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return lines;
}

std::string readFileBytes(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw Error("ファイルを読み込めません: " + path.string() + " (" + reason() + ")");
    std::string bytes;
    // Read straight into storage sized from the file: the large data files
    // are tens of megabytes. A file that grows meanwhile is read on.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // When file_size fails or reports 0, the whole content comes through the 64 KiB loop below
    // instead.
    if (!ec && size > 0) {
        bytes.resize(size);
        bytes.resize(std::fread(bytes.data(), 1, size, f));
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) throw Error("ファイルを読み込めません: " + path.string() + " (" + std::strerror(err) + ")");
    return bytes;
}

std::vector<std::string> readCp932Lines(const std::filesystem::path& path) {
    return splitCp932Lines(readFileBytes(path));
}

std::string readCp932Text(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) throw Error("ファイルを読み込めません: " + path.string() + " (" + reason() + ")");
    std::string text;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Japanese text grows by about half in UTF-8.
    if (!ec) text.reserve(size + size / 2 + 16);
    constexpr std::size_t kBlock = 4u << 20;
    std::string block(kBlock, '\0');
    std::size_t held = 0;  // bytes of the block not yet converted
    for (;;) {
        const std::size_t n = std::fread(block.data() + held, 1, kBlock - held, f.get());
        if (std::ferror(f.get())) throw Error("ファイルを読み込めません: " + path.string() + " (" + reason() + ")");
        held += n;
        const bool atEnd = n == 0 || std::feof(f.get());
        // A byte below 0x40 is neither a lead nor a trail byte: a block cut
        // after one converts on its own.
        std::size_t cut = held;
        // For example, a block ending in 0x0A 0x82 0xA0 0x82 is cut after the 0x0A, and the last
        // three bytes move to the front to join the next read. If the block holds no byte below
        // 0x40, it converts whole.
        if (!atEnd)
            while (cut > 0 && static_cast<unsigned char>(block[cut - 1]) >= 0x40) --cut;
        if (cut == 0) cut = held;
        text += cp932ToUtf8(std::string_view(block).substr(0, cut));
        std::memmove(block.data(), block.data() + cut, held - cut);
        held -= cut;
        if (atEnd) break;
    }
    return text;
}

// The file is truncated, so it ends up holding exactly these lines. close is called explicitly, so
// a failed final write throws instead of being lost in the destructor.
void writeCp932Lines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                     Unmappable mode) {
    Cp932LineWriter writer(path, false, mode);
    for (const auto& line : lines) writer.writeLine(line);
    writer.close();
}

}  // namespace corvane
