/*
 * Compresses and expands the .cvz files with bzip2, using several threads for both. Compression
 * cuts the input into pieces of at most kBlockInput bytes, compresses a round of them side by side
 * as independent blocks and joins them in input order into one stream; file output goes to a
 * ".part" file that replaces the target only after every write and the close succeed. Expansion of
 * bytes held in memory first tries to expand the stream's blocks side by side, falling back to one
 * sequential pass that skips what was already handed on. Every expansion is capped by
 * ExpansionLimit::boundFor of the compressed size, and failures surface as ExpandError kinds.
 */
#include "sitedata/compressed_file.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "sitedata/bzip2_blocks.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 1 << 16;

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openFile(const fs::path& path, const char* mode) {
    return FilePtr(std::fopen(path.c_str(), mode));
}

fs::path partName(const fs::path& target) {
    fs::path part = target;
    // Appends to the whole name, so "List.cvz" becomes "List.cvz.part".
    part += ".part";
    return part;
}

void commitPart(const fs::path& part, const fs::path& target) {
    std::error_code ec;
    // rename replaces an existing target; on failure the part file is removed before the throw.
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        throw Error("cannot rename " + part.string() + " to " + target.string());
    }
}

unsigned workerCount() {
    // hardware_concurrency may report 0, which the clamp turns into 1; more than 8 is capped.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

// Expanding block by block pays only with cores to spare: on two, the
// loader already expands the link files beside its parsing, and the cut
// costs more than it gains.
unsigned expansionThreads() {
    const unsigned cores = workerCount();
    // Example: 8 cores give 7 threads, 2 cores give 1, which turns side-by-side expansion off.
    return cores > 2 ? cores - 1 : 1;
}

// Runs work(0) .. work(count - 1) on as many threads; the first failure is
// thrown once all have ended.
template <class Work>
void sideBySide(std::size_t count, Work&& work) {
    // One slot per index, so threads never write the same slot.
    std::vector<std::exception_ptr> failures(count);
    auto run = [&](std::size_t k) {
        try {
            work(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    // Index 0 runs on the calling thread, so a count of 1 starts no thread.
    for (std::size_t k = 1; k < count; ++k) threads.emplace_back(run, k);
    if (count) run(0);
    // All threads join before any rethrow, since they hold references into this frame; the lowest
    // failing index is the one thrown.
    for (auto& t : threads) t.join();
    for (auto& f : failures)
        if (f) std::rethrow_exception(f);
}

// Compresses the pieces `next` hands out (at most kBlockInput bytes each,
// false at the end) as blocks side by side, joined into one stream.
template <class Next, class Sink>
void compressBlocks(Next&& next, Sink&& sink, const std::function<void(std::uint64_t)>& progress) {
    const unsigned threads = workerCount();
    std::vector<std::string> buffers(threads);
    std::vector<std::string_view> inputs(threads);
    std::vector<CompressedBlock> blocks(threads);
    StreamJoiner joiner(kCompressedBlockSize);
    std::uint64_t done = 0;
    for (bool more = true; more;) {
        std::size_t n = 0;
        while (n < threads && (more = next(buffers[n], inputs[n]))) ++n;
        sideBySide(n, [&](std::size_t k) { blocks[k] = compressBlock(inputs[k], kCompressedBlockSize); });
        for (std::size_t k = 0; k < n; ++k) {
            // Blocks are appended in input order so the stream expands back to the input;
            // takeBytes hands on whole bytes while a partial last byte waits in the joiner.
            joiner.append(blocks[k]);
            sink(std::string_view(joiner.takeBytes()));
            done += inputs[k].size();
        }
        // done counts input bytes, not compressed ones.
        if (progress && n) progress(done);
    }
    // With empty input no block is appended and the stream is the header followed directly by the
    // end marker.
    sink(std::string_view(joiner.finish()));
}

template <class Sink>
void compressInto(std::string_view bytes, Sink&& sink, const ByteProgress& progress) {
    std::size_t offset = 0;
    compressBlocks(
        [&](std::string&, std::string_view& input) {
            if (offset == bytes.size()) return false;
            // Pieces are views into `bytes`, so the buffer argument goes unused. Example:
            // 1,500,000 bytes give pieces of 700,000, 700,000 and 100,000.
            input = bytes.substr(offset, kBlockInput);
            offset += input.size();
            return true;
        },
        sink, [&](std::uint64_t done) {
            if (progress) progress(done, bytes.size());
        });
}

// Expands from `read` (returns bytes read into the buffer, 0 at the end)
// into `sink`, stopping at the bound. Concatenated streams continue; data
// after a stream that is not a stream fails like any other damage.
template <class Reader, class Sink>
void expandInto(Reader&& read, std::uint64_t bound, Sink&& sink) {
    char in[kChunk];
    char out[kChunk];
    std::size_t have = 0;
    std::size_t pos = 0;
    bool eof = false;
    std::uint64_t produced = 0;
    // Set once a stream reaches its end, telling an empty input apart from a clean end between
    // streams.
    bool anyStream = false;

    auto refill = [&] {
        if (pos < have || eof) return;
        have = read(in, sizeof in);
        pos = 0;
        if (have == 0) eof = true;
    };

    for (;;) {
        refill();
        if (pos == have) {
            if (!anyStream) throw ExpandError(ExpandFailure::NotCompressed, "empty file");
            return;  // clean end after a complete stream
        }
        // A fresh decompressor for each stream; End frees it on every exit, throws included.
        bz_stream s{};
        const int init = BZ2_bzDecompressInit(&s, 0, 0);
        if (init == BZ_MEM_ERROR) throw ExpandError(ExpandFailure::OutOfMemory, "no memory");
        if (init != BZ_OK) throw ExpandError(ExpandFailure::NotCompressed, "init failed");
        struct End {
            bz_stream* s;
            ~End() { BZ2_bzDecompressEnd(s); }
        } end{&s};
        for (;;) {
            refill();
            s.next_in = in + pos;
            s.avail_in = static_cast<unsigned>(have - pos);
            s.next_out = out;
            s.avail_out = sizeof out;
            const int rc = BZ2_bzDecompress(&s);
            // pos moves past what the library took; input left after a stream end starts the next
            // stream in the outer loop.
            pos = have - s.avail_in;
            const std::size_t n = sizeof out - s.avail_out;
            if (rc == BZ_DATA_ERROR_MAGIC || rc == BZ_DATA_ERROR)
                throw ExpandError(ExpandFailure::NotCompressed, "not a bzip2 stream");
            if (rc == BZ_MEM_ERROR) throw ExpandError(ExpandFailure::OutOfMemory, "no memory");
            if (rc != BZ_OK && rc != BZ_STREAM_END)
                throw ExpandError(ExpandFailure::NotCompressed, "bzip2 error");
            // Checked before the sink sees the bytes; bound - produced cannot wrap because
            // produced never exceeds bound.
            if (n > bound - produced)
                throw ExpandError(ExpandFailure::TooLarge, "expands beyond the limit");
            produced += n;
            if (n) sink(std::string_view(out, n));
            if (rc == BZ_STREAM_END) break;
            // No output and no input left means the stream stopped before its end marker.
            if (n == 0 && pos == have && eof)
                throw ExpandError(ExpandFailure::Truncated, "stream ends early");
        }
        anyStream = true;
    }
}

// Expands a stand-alone piece into `out`; false when it is not exactly one
// stream or passes `limit` (the whole then goes the careful way).
bool expandPiece(std::string_view piece, std::uint64_t limit, std::string& out) {
    bz_stream s{};
    // Failures here return false instead of throwing, since the caller then redoes the whole the
    // careful way.
    if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return false;
    struct End {
        bz_stream* s;
        ~End() { BZ2_bzDecompressEnd(s); }
    } end{&s};
    out.clear();
    s.next_in = const_cast<char*>(piece.data());
    s.avail_in = static_cast<unsigned>(piece.size());
    try {
        for (;;) {
            const std::size_t used = out.size();
            // The room grows with what is held, at least kBlockInput, else half of it: at
            // 2,000,000 bytes held the next call gets 1,000,000.
            const unsigned room = static_cast<unsigned>(std::max<std::size_t>(kBlockInput, used / 2));
            out.resize(used + room);
            s.next_out = out.data() + used;
            s.avail_out = room;
            const int rc = BZ2_bzDecompress(&s);
            out.resize(used + (room - std::min(room, s.avail_out)));
            // Checked after each call, so the string may pass the limit by up to one room before
            // this returns.
            if (out.size() > limit) return false;
            // Input left over at the end means more than one stream.
            if (rc == BZ_STREAM_END) return s.avail_in == 0;
            // Exhausted input while output still had room means the piece is truncated.
            if (rc != BZ_OK || (s.avail_in == 0 && s.avail_out != 0)) return false;
        }
    } catch (const std::exception&) {
        return false;
    }
}

// Below this a file is one or two blocks: cutting it gains nothing.
constexpr std::size_t kSideBySideFrom = 256 * 1024;
// Largest compressed file that expandFromFile reads whole into memory for side-by-side expansion.
constexpr std::uint64_t kHeldWholeUpTo = std::uint64_t{1} << 30;

// Expands bytes held in memory: the blocks side by side where the stream
// can be cut into them. Otherwise, or when a piece fails, the whole goes
// through expandInto, which hands on only what the pieces did not, and
// reports the damage as it would have without them.
template <class Sink>
void expandHeld(std::string_view compressed, std::uint64_t bound, Sink&& sink,
                const std::function<void(std::uint64_t)>& progress, unsigned threads) {
    // Output already handed on by successful pieces; the fallback skips this many bytes.
    std::uint64_t emitted = 0;
    if (threads > 1 && compressed.size() >= kSideBySideFrom) {
        if (const std::optional<StreamBlocks> blocks = findBlocks(compressed); blocks && blocks->starts.size() > 1) {
            const std::size_t count = blocks->starts.size();
            std::vector<std::string> outs(threads);
            // char rather than bool: vector<bool> packs flags into shared words, which threads
            // writing side by side would race on.
            std::vector<char> good(threads);
            bool ok = true;
            // Rounds of `threads` blocks keep at most that many expanded blocks in memory at once.
            for (std::size_t first = 0; ok && first < count; first += threads) {
                const std::size_t n = std::min<std::size_t>(threads, count - first);
                sideBySide(n, [&](std::size_t k) {
                    // Each piece of a round gets the bound left before the round; the loop below
                    // checks the running total.
                    good[k] = expandPiece(blockStream(compressed, *blocks, first + k), bound - emitted, outs[k]);
                });
                for (std::size_t k = 0; ok && k < n; ++k) {
                    // Pieces are handed on strictly in order and the first failure stops, so the
                    // sink never sees a gap.
                    ok = good[k] && outs[k].size() <= bound - emitted;
                    if (!ok) break;
                    emitted += outs[k].size();
                    if (!outs[k].empty()) sink(std::string_view(outs[k]));
                }
                if (progress && ok)
                    progress(first + n < count ? blocks->starts[first + n] / 8 : compressed.size());
            }
            if (ok) return;
        }
    }
    std::size_t offset = 0;
    // Example: with 1,400,000 bytes emitted and 65,536-byte chunks, the first 21 chunks are
    // dropped whole and the 22nd loses its first 23,744 bytes.
    std::uint64_t skip = emitted;
    // The bound counts the skipped bytes too, so limit and damage are judged as in a run without
    // pieces.
    expandInto(
        [&](char* buf, std::size_t cap) {
            const std::size_t n = std::min(cap, compressed.size() - offset);
            std::copy_n(compressed.data() + offset, n, buf);
            offset += n;
            if (progress && n) progress(offset);
            return n;
        },
        bound,
        [&](std::string_view chunk) {
            const std::size_t drop = static_cast<std::size_t>(std::min<std::uint64_t>(skip, chunk.size()));
            skip -= drop;
            if (drop < chunk.size()) sink(chunk.substr(drop));
        });
}

void appendBounded(std::string& text, std::string_view chunk) {
    // Allocation failures become ExpandError with OutOfMemory, so callers catch one kind of error.
    try {
        text.append(chunk);
    } catch (const std::bad_alloc&) {
        throw ExpandError(ExpandFailure::OutOfMemory, "no memory for the expanded text");
    } catch (const std::length_error&) {
        throw ExpandError(ExpandFailure::OutOfMemory, "expanded text too long");
    }
}

}  // namespace

std::uint64_t ExpansionLimit::boundFor(std::uint64_t compressedSize) const {
    const std::uint64_t scaled =
        compressedSize > ceilingBytes / std::max<std::uint64_t>(ratio, 1) ? ceilingBytes
                                                                          : compressedSize * ratio;
    // If floorBytes exceeds ceilingBytes, ceilingBytes wins.
    return std::min(ceilingBytes, std::max(floorBytes, scaled));
}

fs::path compressedPath(const fs::path& plain) {
    fs::path p = plain;
    // "List.txt" becomes "List.cvz"; a name without extension gains ".cvz".
    p.replace_extension(".cvz");
    return p;
}

std::string compressBytes(std::string_view bytes) {
    std::string out;
    compressInto(bytes, [&](std::string_view chunk) { out.append(chunk); }, {});
    return out;
}

void compressBytesToFile(std::string_view bytes, const fs::path& target) {
    const fs::path part = partName(target);
    {
        FilePtr f = openFile(part, "wb");
        if (!f) throw Error("cannot create " + part.string());
        bool ok = true;
        try {
            compressInto(bytes,
                         [&](std::string_view chunk) {
                             // The first short write clears ok; compression still runs to the end,
                             // and the part file is removed afterwards.
                             if (ok && !chunk.empty() &&
                                 std::fwrite(chunk.data(), 1, chunk.size(), f.get()) != chunk.size())
                                 ok = false;
                         },
                         {});
        } catch (...) {
            // Closed first, so the part file can be removed.
            f.reset();
            std::error_code ec;
            fs::remove(part, ec);
            throw;
        }
        if (std::fflush(f.get()) != 0) ok = false;
        // release hands the FILE to fclose so the FilePtr does not close it twice; a failed flush
        // or close counts as a failed write.
        if (std::fclose(f.release()) != 0) ok = false;
        if (!ok) {
            std::error_code ec;
            fs::remove(part, ec);
            throw Error("cannot write " + part.string());
        }
    }
    commitPart(part, target);
}

void compressFile(const fs::path& source, const fs::path& target, const ByteProgress& progress) {
    FilePtr in = openFile(source, "rb");
    if (!in) throw Error("cannot open " + source.string());
    std::error_code ec;
    // The size serves only for progress, so a failed stat does not stop compression.
    const std::uint64_t total = fs::file_size(source, ec);
    const fs::path part = partName(target);
    FilePtr out = openFile(part, "wb");
    if (!out) throw Error("cannot create " + part.string());
    bool ok = true;
    auto sink = [&](std::string_view chunk) {
        if (ok && !chunk.empty() && std::fwrite(chunk.data(), 1, chunk.size(), out.get()) != chunk.size())
            ok = false;
    };
    try {
        std::uint64_t done = 0;
        compressBlocks(
            [&](std::string& buffer, std::string_view& input) {
                // Each call reads up to kBlockInput bytes into its slot's buffer; a read of 0
                // bytes ends the input.
                buffer.resize(kBlockInput);
                const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
                if (std::ferror(in.get())) throw Error("cannot read " + source.string());
                done += n;
                input = std::string_view(buffer.data(), n);
                return n > 0;
            },
            sink, [&](std::uint64_t compressed) {
                // Reports input bytes compressed; the max covers a source that grew while being
                // read.
                if (progress) progress(compressed, std::max(total, done));
            });
    } catch (...) {
        // On any failure the part file is closed and removed before rethrowing, leaving the target
        // untouched.
        out.reset();
        fs::remove(part, ec);
        throw;
    }
    if (std::fflush(out.get()) != 0) ok = false;
    if (std::fclose(out.release()) != 0) ok = false;
    if (!ok) {
        fs::remove(part, ec);
        throw Error("cannot write " + part.string());
    }
    commitPart(part, target);
}

std::string expandBytes(std::string_view compressed, const ExpansionLimit& limit) {
    return expandBytes(compressed, limit, expansionThreads());
}

std::string expandBytes(std::string_view compressed, const ExpansionLimit& limit, unsigned threads) {
    std::string out;
    expandHeld(compressed, limit.boundFor(compressed.size()), [&](std::string_view chunk) { appendBounded(out, chunk); },
               {}, threads);
    return out;
}

namespace {

template <class Sink>
void expandFromFile(const fs::path& source, const ExpansionLimit& limit, const ByteProgress& progress,
                    Sink&& sink) {
    FilePtr in = openFile(source, "rb");
    if (!in) throw ExpandError(ExpandFailure::Unreadable, "cannot open " + source.string());
    std::error_code ec;
    const std::uint64_t total = fs::file_size(source, ec);
    // Here a failed stat is fatal, since the expansion bound is derived from the size.
    if (ec) throw ExpandError(ExpandFailure::Unreadable, "cannot stat " + source.string());
    // Held whole (the compressed bytes are the small part) so that its
    // blocks can be expanded side by side.
    if (expansionThreads() > 1 && total >= kSideBySideFrom && total <= kHeldWholeUpTo) {
        std::string compressed;
        try {
            // The buffer matches the file size, so a failed allocation is reported as OutOfMemory.
            compressed.resize(static_cast<std::size_t>(total));
        } catch (const std::bad_alloc&) {
            throw ExpandError(ExpandFailure::OutOfMemory, "no memory for " + source.string());
        }
        // A short read counts as unreadable, since the whole file must be held.
        if (std::fread(compressed.data(), 1, compressed.size(), in.get()) != compressed.size())
            throw ExpandError(ExpandFailure::Unreadable, "cannot read " + source.string());
        expandHeld(
            compressed, limit.boundFor(total), sink,
            [&](std::uint64_t done) {
                if (progress) progress(done, total);
            },
            expansionThreads());
        return;
    }
    std::uint64_t done = 0;
    // Otherwise the file streams through reads of at most kChunk bytes, with progress against the
    // larger of size and bytes read.
    expandInto(
        [&](char* buf, std::size_t cap) {
            const std::size_t n = std::fread(buf, 1, cap, in.get());
            if (std::ferror(in.get()))
                throw ExpandError(ExpandFailure::Unreadable, "cannot read " + source.string());
            done += n;
            if (progress && n) progress(done, std::max(total, done));
            return n;
        },
        limit.boundFor(total), sink);
}

}  // namespace

std::string expandFile(const fs::path& source, const ExpansionLimit& limit, const ByteProgress& progress) {
    std::string out;
    expandFromFile(source, limit, progress, [&](std::string_view chunk) { appendBounded(out, chunk); });
    return out;
}

void expandFileToFile(const fs::path& source, const fs::path& target, const ExpansionLimit& limit,
                      const ByteProgress& progress) {
    // The target itself is written, without a part file; any failure below removes it.
    FilePtr out = openFile(target, "wb");
    if (!out) throw ExpandError(ExpandFailure::WriteFailed, "cannot create " + target.string());
    std::error_code ec;
    try {
        expandFromFile(source, limit, progress, [&](std::string_view chunk) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), out.get()) != chunk.size())
                throw ExpandError(ExpandFailure::WriteFailed, "cannot write " + target.string());
        });
        // The close sits inside the try so a failed close also removes the target.
        if (std::fclose(out.release()) != 0)
            throw ExpandError(ExpandFailure::WriteFailed, "cannot write " + target.string());
    } catch (...) {
        out.reset();
        fs::remove(target, ec);
        throw;
    }
}

}  // namespace corvane
