/*
 * Keeps a checkpoint of a run's data files in Ckpt.cvx and uses it to cut an interrupted run back
 * to one consistent moment. CheckpointWriter writes each note as one text line, into two 1024-byte
 * slots in turn. The line holds a sequence number, the finished count, each file's length and a
 * hash of the line. readCheckpoint keeps the highest sequence whose hash matches.
 * settleInterruptedRun trusts that note only when every noted file still reaches its length, and
 * then cuts longer files back to it. Otherwise it cuts each known data file to its last whole line
 * or record.
 */
#include "sitedata/run_checkpoint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "common/error.h"
#include "common/linefile.h"
#include "common/text_hash.h"
#include "sitedata/data_files.h"
#include "sitedata/record_file.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCheckpointName = "Ckpt.cvx";
constexpr std::string_view kMagic = "CKPT1";

// Lower-case hex without leading zeros; 16 digits cover any 64-bit value, so 17 bytes are enough.
std::string hex(std::uint64_t v) {
    char buffer[17];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, 16);
    return std::string(buffer, end);
}

// "CKPT1 <sequence> <finished> <name>=<size> ... #<checksum>\n"
std::string slotText(const RunCheckpoint& c) {
    std::string body(kMagic);
    body += ' ' + std::to_string(c.sequence) + ' ' + std::to_string(c.finished);
    for (const auto& [name, size] : c.sizes) body += ' ' + name + '=' + std::to_string(size);
    // The hash covers only the body before " #", the same text parseSlot checks it against.
    return body + " #" + hex(hashText(body)) + '\n';
}

template <class T>
bool parseNumber(std::string_view text, T& out, int base = 10) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    // Requires both no error and every character used, so "12x" and an empty text are refused.
    return ec == std::errc() && end == text.data() + text.size();
}

std::optional<RunCheckpoint> parseSlot(std::string_view slot) {
    // Bytes after a slot's first line feed are ignored, such as the tail of a longer line written
    // there earlier.
    const auto lf = slot.find('\n');
    if (lf == std::string_view::npos) return std::nullopt;
    std::string_view line = slot.substr(0, lf);
    // The last " #" is taken, so a file name holding " #" stays inside the body.
    const auto mark = line.rfind(" #");
    if (mark == std::string_view::npos) return std::nullopt;
    const std::string_view body = line.substr(0, mark);
    std::uint64_t sum = 0;
    if (!parseNumber(line.substr(mark + 2), sum, 16) || sum != hashText(body)) return std::nullopt;

    RunCheckpoint c;
    std::vector<std::string_view> words;
    // Splits at each blank; two blanks in a row or a trailing blank give an empty word, which the
    // checks below refuse.
    for (std::size_t at = 0; at <= body.size();) {
        const auto blank = std::min(body.find(' ', at), body.size());
        words.push_back(body.substr(at, blank - at));
        at = blank + 1;
    }
    if (words.size() < 3 || words[0] != kMagic || !parseNumber(words[1], c.sequence) ||
        !parseNumber(words[2], c.finished))
        return std::nullopt;
    for (std::size_t i = 3; i < words.size(); ++i) {
        // The last '=' parts name from size, so a name may itself hold '='.
        const auto eq = words[i].rfind('=');
        std::uint64_t size = 0;
        if (eq == std::string_view::npos || !parseNumber(words[i].substr(eq + 1), size)) return std::nullopt;
        c.sizes.emplace_back(std::string(words[i].substr(0, eq)), size);
    }
    return c;
}

std::uint64_t fileLength(const fs::path& p, bool& exists) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    // A missing or unreadable file reports that it does not exist, with length zero.
    exists = !ec;
    return ec ? 0 : n;
}

void cutTo(const fs::path& p, std::uint64_t length) {
    if (::truncate(p.c_str(), static_cast<off_t>(length)) != 0)
        throw Error("ファイルを切り詰められません: " + p.string() + " (" + std::strerror(errno) + ")");
}

// The length of the file's whole lines, in groups of `linesPerRecord`.
std::uint64_t wholeLength(const fs::path& p, std::size_t linesPerRecord) {
    const std::string bytes = readFileBytes(p);
    std::size_t lines = 0;
    std::uint64_t end = 0;
    // end moves only when a line completes a group. For "a\nb\nc\n" in groups of two, the lines
    // end at 1, 3 and 5; the second sets end to 4, leaving "c\n" past it.
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        if (++lines % linesPerRecord == 0) end = i + 1;
    return end;
}

}  // namespace

CheckpointWriter::CheckpointWriter(const fs::path& dataFolder) : path_(dataFolder / kCheckpointName) {
    // O_TRUNC drops the previous run's notes, and sequence_ starts again at zero with the new
    // file.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throw WriteError("ファイルを開けません: " + path_.string() + " (" + std::strerror(errno) + ")");
}

CheckpointWriter::~CheckpointWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void CheckpointWriter::write(long long finished, const std::vector<std::pair<std::string, std::uint64_t>>& sizes) {
    RunCheckpoint c{++sequence_, finished, sizes};
    const std::string text = slotText(c);
    // A note too long for its slot is refused rather than run into the other slot.
    if (text.size() > kCheckpointSlot) throw WriteError("ファイルに書き込めません: " + path_.string());
    // Slots alternate, so the newest sound one survives a write cut short.
    const off_t at = static_cast<off_t>(((sequence_ + 1) % 2) * kCheckpointSlot);
    // Sequence 1 goes to offset 0, sequence 2 to 1024, and sequence 3 to 0 again. Slots are not
    // padded; the gap before the second slot reads back as zero bytes.
    if (::lseek(fd_, at, SEEK_SET) != at || !writeAll(fd_, text))
        throw WriteError("ファイルに書き込めません: " + path_.string() + " (" + std::strerror(errno) + ")");
}

std::optional<RunCheckpoint> readCheckpoint(const fs::path& dataFolder) {
    std::string bytes;
    try {
        // A missing or unreadable checkpoint means no checkpoint, not an error.
        bytes = readFileBytes(dataFolder / kCheckpointName);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::optional<RunCheckpoint> newest;
    // Each 1024-byte slice is one slot; a torn slot, or one failing its hash, gives nullopt and is
    // passed over.
    for (std::size_t at = 0; at < bytes.size(); at += kCheckpointSlot) {
        auto c = parseSlot(std::string_view(bytes).substr(at, kCheckpointSlot));
        if (c && (!newest || c->sequence > newest->sequence)) newest = std::move(c);
    }
    return newest;
}

std::optional<long long> settleInterruptedRun(const fs::path& dataFolder, bool wholeRecords) {
    if (auto c = readCheckpoint(dataFolder)) {
        // A file shorter than noted was changed after the run: the note is stale.
        bool sound = true;
        for (const auto& [name, size] : c->sizes) {
            bool exists = false;
            const std::uint64_t length = fileLength(dataFolder / name, exists);
            // A noted file is sound when it exists at least as long as noted, or is missing with a
            // noted length of zero; a name holding '/' is refused. For example, noted 500 bytes
            // against a file of 480 makes the whole note stale.
            if (name.find('/') != std::string::npos || (exists ? length < size : size > 0)) sound = false;
        }
        if (sound) {
            for (const auto& [name, size] : c->sizes) {
                bool exists = false;
                // Only files longer than noted are cut; the others already end at the noted
                // moment.
                if (fileLength(dataFolder / name, exists) > size && exists) cutTo(dataFolder / name, size);
            }
            return c->finished;
        }
    }
    using namespace datafile;
    // Without a sound note, each known file is cut on its own: record files to whole records when
    // wholeRecords is set, and otherwise, like the one-line files, to whole lines.
    const std::pair<std::string_view, int> files[] = {
        {kList, kPageLines},     {kBinList, kResourceLines}, {kOuterList, kOuterLines}, {kRedirect, kRedirectLines},
        {kErrata, kErrorLines},  {kError, kErrorLines},      {kLinks, 1},               {kLinks2, 1},
        {kLinks3, 1},            {kLinks4, 1},               {kMail, 1},                {kRequests, 1},
        {kDequeued, 1},          {kChecked, 1},              {kIcons, 1},               {kFolderWork, 1},
        {kFolderLog, 1}};
    for (const auto& [name, lines] : files) {
        const fs::path p = dataFolder / name;
        bool exists = false;
        const std::uint64_t length = fileLength(p, exists);
        // Missing and empty files have nothing to cut.
        if (!exists || length == 0) continue;
        const std::uint64_t whole = wholeLength(p, wholeRecords ? static_cast<std::size_t>(lines) : 1);
        if (whole < length) cutTo(p, whole);
    }
    return std::nullopt;
}

void removeCheckpoint(const fs::path& dataFolder) {
    std::error_code ec;
    // Errors go to the error_code and are ignored, so a missing checkpoint is no failure.
    fs::remove(dataFolder / kCheckpointName, ec);
}

}  // namespace corvane
