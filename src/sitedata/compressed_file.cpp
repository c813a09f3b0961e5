#include "sitedata/compressed_file.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>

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
    part += ".part";
    return part;
}

void commitPart(const fs::path& part, const fs::path& target) {
    std::error_code ec;
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        throw Error("cannot rename " + part.string() + " to " + target.string());
    }
}

// Feeds input chunks to a compressor and hands each output chunk on.
class Compressor {
public:
    Compressor() {
        if (BZ2_bzCompressInit(&stream_, kCompressedBlockSize, 0, 0) != BZ_OK)
            throw Error("bzip2 compressor cannot start");
    }
    ~Compressor() { BZ2_bzCompressEnd(&stream_); }

    template <class Sink>
    void feed(std::string_view input, bool last, Sink&& sink) {
        stream_.next_in = const_cast<char*>(input.data());
        stream_.avail_in = static_cast<unsigned>(input.size());
        const int action = last ? BZ_FINISH : BZ_RUN;
        for (;;) {
            stream_.next_out = buffer_;
            stream_.avail_out = sizeof buffer_;
            const int rc = BZ2_bzCompress(&stream_, action);
            if (rc < 0) throw Error("bzip2 compression failed");
            sink(std::string_view(buffer_, sizeof buffer_ - stream_.avail_out));
            if (last ? rc == BZ_STREAM_END : stream_.avail_in == 0) return;
        }
    }

private:
    bz_stream stream_{};
    char buffer_[kChunk];
};

// Compresses in chunks so that the input size is not limited by the
// library's unsigned counters.
template <class Sink>
void compressInto(std::string_view bytes, Sink&& sink, const ByteProgress& progress) {
    Compressor c;
    std::size_t done = 0;
    do {
        const std::size_t n = std::min(bytes.size() - done, kChunk * 16);
        done += n;
        c.feed(bytes.substr(done - n, n), done == bytes.size(), sink);
        if (progress) progress(done, bytes.size());
    } while (done < bytes.size());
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
            pos = have - s.avail_in;
            const std::size_t n = sizeof out - s.avail_out;
            if (rc == BZ_DATA_ERROR_MAGIC || rc == BZ_DATA_ERROR)
                throw ExpandError(ExpandFailure::NotCompressed, "not a bzip2 stream");
            if (rc == BZ_MEM_ERROR) throw ExpandError(ExpandFailure::OutOfMemory, "no memory");
            if (rc != BZ_OK && rc != BZ_STREAM_END)
                throw ExpandError(ExpandFailure::NotCompressed, "bzip2 error");
            if (n > bound - produced)
                throw ExpandError(ExpandFailure::TooLarge, "expands beyond the limit");
            produced += n;
            if (n) sink(std::string_view(out, n));
            if (rc == BZ_STREAM_END) break;
            if (n == 0 && pos == have && eof)
                throw ExpandError(ExpandFailure::Truncated, "stream ends early");
        }
        anyStream = true;
    }
}

void appendBounded(std::string& text, std::string_view chunk) {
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
    return std::min(ceilingBytes, std::max(floorBytes, scaled));
}

fs::path compressedPath(const fs::path& plain) {
    fs::path p = plain;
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
                             if (ok && !chunk.empty() &&
                                 std::fwrite(chunk.data(), 1, chunk.size(), f.get()) != chunk.size())
                                 ok = false;
                         },
                         {});
        } catch (...) {
            f.reset();
            std::error_code ec;
            fs::remove(part, ec);
            throw;
        }
        if (std::fflush(f.get()) != 0) ok = false;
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
        Compressor c;
        std::string buffer(kChunk * 16, '\0');
        std::uint64_t done = 0;
        for (;;) {
            const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
            if (std::ferror(in.get())) throw Error("cannot read " + source.string());
            done += n;
            const bool last = n < buffer.size();
            c.feed(std::string_view(buffer.data(), n), last, sink);
            if (progress) progress(done, std::max(total, done));
            if (last) break;
        }
    } catch (...) {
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
    std::string out;
    std::size_t offset = 0;
    expandInto(
        [&](char* buf, std::size_t cap) {
            const std::size_t n = std::min(cap, compressed.size() - offset);
            std::copy_n(compressed.data() + offset, n, buf);
            offset += n;
            return n;
        },
        limit.boundFor(compressed.size()), [&](std::string_view chunk) { appendBounded(out, chunk); });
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
    if (ec) throw ExpandError(ExpandFailure::Unreadable, "cannot stat " + source.string());
    std::uint64_t done = 0;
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
    FilePtr out = openFile(target, "wb");
    if (!out) throw ExpandError(ExpandFailure::WriteFailed, "cannot create " + target.string());
    std::error_code ec;
    try {
        expandFromFile(source, limit, progress, [&](std::string_view chunk) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), out.get()) != chunk.size())
                throw ExpandError(ExpandFailure::WriteFailed, "cannot write " + target.string());
        });
        if (std::fclose(out.release()) != 0)
            throw ExpandError(ExpandFailure::WriteFailed, "cannot write " + target.string());
    } catch (...) {
        out.reset();
        fs::remove(target, ec);
        throw;
    }
}

}  // namespace corvane
