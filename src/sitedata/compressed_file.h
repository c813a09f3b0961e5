#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/error.h"

// Compressed data files (.cvz): one bzip2 stream of the plain file's bytes,
// block size 9, with nothing of our own around it.
namespace corvane {

inline constexpr int kCompressedBlockSize = 9;

// How far an expansion may grow. A hostile or damaged .cvz must not exhaust
// memory or disk, yet tiny lists such as ImgIdx ("0" per folder) compress
// far better than 64:1, so small outputs are always allowed: the bound is
// min(ceiling, max(floor, ratio × compressed size)).
struct ExpansionLimit {
    std::uint64_t floorBytes = std::uint64_t{64} << 20;     // 64 MiB
    std::uint64_t ratio = 64;
    std::uint64_t ceilingBytes = std::uint64_t{4} << 30;    // 4 GiB

    std::uint64_t boundFor(std::uint64_t compressedSize) const;
};

enum class ExpandFailure {
    Unreadable,      // the .cvz cannot be opened or read
    NotCompressed,   // not a bzip2 stream (or damaged data inside it)
    Truncated,       // the stream ends before its end marker
    TooLarge,        // the output would pass the limit
    OutOfMemory,     // the library or the output buffer could not grow
    WriteFailed,     // the output file could not be written
};

// Callers turn this into the message of the file concerned; what() is a
// technical description for logs and tests only.
class ExpandError : public Error {
public:
    ExpandError(ExpandFailure failure, const std::string& what) : Error(what), failure_(failure) {}
    ExpandFailure failure() const { return failure_; }

private:
    ExpandFailure failure_;
};

// Bytes consumed so far of `total` (compressed bytes when expanding, plain
// bytes when compressing); drives the loading window's gauge.
using ByteProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// "List.cvx" → "List.cvz" (any extension is replaced).
std::filesystem::path compressedPath(const std::filesystem::path& plain);

// Compression. Targets are written under a temporary name and renamed when
// complete, so a failure never leaves a partial .cvz that a later load would
// prefer to an intact .cvx. Throws corvane::Error on failure.
std::string compressBytes(std::string_view bytes);
void compressBytesToFile(std::string_view bytes, const std::filesystem::path& target);
void compressFile(const std::filesystem::path& source, const std::filesystem::path& target,
                  const ByteProgress& progress = {});

// Expansion, bounded by `limit`; concatenated streams are accepted as the
// command-line tool does. Throws ExpandError.
std::string expandBytes(std::string_view compressed, const ExpansionLimit& limit = {});
// With `threads` above one, a large stream's blocks are expanded that many
// at a time; the other calls choose by the cores there are.
std::string expandBytes(std::string_view compressed, const ExpansionLimit& limit, unsigned threads);
std::string expandFile(const std::filesystem::path& source, const ExpansionLimit& limit = {},
                       const ByteProgress& progress = {});
// Expands into a file (the work-file path for lists too large for memory);
// the target is removed again when expansion fails.
void expandFileToFile(const std::filesystem::path& source, const std::filesystem::path& target,
                      const ExpansionLimit& limit = {}, const ByteProgress& progress = {});

}  // namespace corvane
