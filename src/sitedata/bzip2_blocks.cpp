/*
 * Cuts bzip2 streams into their blocks and joins blocks into streams by working on bit positions,
 * since blocks follow one another without byte alignment. compressBlock has the library compress
 * one piece into a one-block stream and keeps only the block's bits. StreamJoiner writes a header,
 * appends such blocks through a bit accumulator and closes with the end marker and the combined
 * CRC. findBlocks locates the block starts of an existing stream and checks them against that CRC,
 * and blockStream feeds one of them to a fresh joiner to make a stand-alone stream.
 */
#include "sitedata/bzip2_blocks.h"

#include <bzlib.h>

#include <cstring>
#include <utility>

#include "common/error.h"

namespace corvane {

namespace {

constexpr std::uint64_t kBlockMagic = 0x314159265359;
constexpr std::uint64_t kEndMagic = 0x177245385090;
constexpr std::uint64_t kMagicMask = (std::uint64_t{1} << 48) - 1;
constexpr std::size_t kHeaderBytes = 4;

// Up to 57 bits from bit `pos` (most significant bit first); bits past the
// end read as zero.
std::uint64_t readBits(std::string_view bytes, std::uint64_t pos, unsigned count) {
    // The 8 bytes loaded must cover pos & 7 offset bits plus count, which caps count. Example: pos
    // 10, count 48 loads bytes 1 to 8, shifts right by 64 - 2 - 48 = 14 and keeps 48 bits.
    std::uint64_t value = 0;
    const std::size_t first = pos >> 3;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::size_t at = first + i;
        value = (value << 8) | (at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u);
    }
    return (value >> (64 - (pos & 7) - count)) & ((std::uint64_t{1} << count) - 1);
}

// The combined CRC folds each block CRC in order: rotate the running value left by one bit, then
// xor.
std::uint32_t rotateLeft(std::uint32_t v) { return (v << 1) | (v >> 31); }

// The end marker of a stream: the bit where its magic starts, if the bytes
// end with it, its CRC and zero padding.
std::optional<std::uint64_t> endMarker(std::string_view stream) {
    const std::uint64_t total = std::uint64_t{stream.size()} * 8;
    // The marker is 48 magic bits plus a 32-bit CRC, 80 bits, then 0 to 7 zero pad bits; each pad
    // width is tried, smallest first. Example: 100 bytes with pad 3 put the magic at bit 800 - 80
    // - 3 = 717.
    for (unsigned pad = 0; pad < 8; ++pad) {
        if (total < kHeaderBytes * 8 + 80 + pad) break;
        const std::uint64_t pos = total - 80 - pad;
        if (readBits(stream, pos, 48) == kEndMagic && (pad == 0 || readBits(stream, total - pad, pad) == 0))
            return pos;
    }
    return std::nullopt;
}

bool validHeader(std::string_view stream) {
    return stream.size() >= kHeaderBytes && stream.compare(0, 3, "BZh") == 0 && stream[3] >= '1' &&
           stream[3] <= '9';
}

// Appends bits [from, to) of `source` to a bit sink.
template <class Put>
void copyBits(std::string_view source, std::uint64_t from, std::uint64_t to, Put&& put) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
    std::uint64_t at = from;
    // From a byte-aligned start whole bytes pass straight through; otherwise each output byte
    // joins the low bits of byte i with the high bits of byte i + 1, e.g. shift 3 takes 5 bits of
    // one and 3 of the next.
    const unsigned shift = from & 7;
    if (shift == 0) {
        for (; to - at >= 8; at += 8) put(bytes[at >> 3], 8);
    } else {
        for (; to - at >= 8; at += 8) {
            const std::size_t i = at >> 3;
            put(static_cast<unsigned char>((bytes[i] << shift) | (bytes[i + 1] >> (8 - shift))), 8);
        }
    }
    if (to > at) put(readBits(source, at, static_cast<unsigned>(to - at)), static_cast<unsigned>(to - at));
}

}  // namespace

CompressedBlock compressBlock(std::string_view input, int blockSize) {
    if (input.empty() || input.size() > kBlockInput) throw Error("block input out of range");
    // Input plus 1% plus 600 bytes; if the library still lacks room it returns a code other than
    // BZ_OK and this throws.
    std::string stream(input.size() + input.size() / 100 + 600, '\0');
    unsigned length = static_cast<unsigned>(stream.size());
    const int rc = BZ2_bzBuffToBuffCompress(stream.data(), &length, const_cast<char*>(input.data()),
                                            static_cast<unsigned>(input.size()), blockSize, 0, 0);
    if (rc != BZ_OK) throw Error("bzip2 compression failed");
    stream.resize(length);
    const std::optional<std::uint64_t> end = endMarker(stream);
    if (!end || readBits(stream, kHeaderBytes * 8, 48) != kBlockMagic)
        throw Error("bzip2 compression gave an unexpected stream");
    CompressedBlock block;
    block.crc = static_cast<std::uint32_t>(readBits(stream, kHeaderBytes * 8 + 48, 32));
    // With one block the combined CRC is rotateLeft(0) ^ crc, the block CRC itself; a second block
    // would change it.
    if (readBits(stream, *end + 48, 32) != block.crc) throw Error("bzip2 compression gave more than one block");
    block.bitCount = *end - kHeaderBytes * 8;
    // The last byte may also hold the first bits of the end marker; bitCount keeps them from being
    // copied on.
    block.bytes.assign(stream, kHeaderBytes, (block.bitCount + 7) / 8);
    return block;
}

StreamJoiner::StreamJoiner(int blockSize) {
    out_ = "BZh";
    out_ += static_cast<char>('0' + blockSize);
}

void StreamJoiner::put(std::uint64_t value, unsigned count) {
    // Only the low pending_ bits of acc_ matter; pending_ stays below 8 between calls and callers
    // pass at most 32 bits, so all fit in 64.
    acc_ = (acc_ << count) | (value & ((std::uint64_t{1} << count) - 1));
    pending_ += count;
    while (pending_ >= 8) {
        pending_ -= 8;
        out_.push_back(static_cast<char>(acc_ >> pending_));
    }
}

void StreamJoiner::append(const CompressedBlock& block) {
    out_.reserve(out_.size() + block.bytes.size() + 1);
    copyBits(block.bytes, 0, block.bitCount, [this](std::uint64_t v, unsigned n) { put(v, n); });
    combined_ = rotateLeft(combined_) ^ block.crc;
}

std::string StreamJoiner::takeBytes() {
    std::string bytes;
    // Leaves out_ empty; bits short of a full byte stay in acc_ for the next append or finish.
    bytes.swap(out_);
    return bytes;
}

std::string StreamJoiner::finish() {
    put(kEndMagic >> 24, 24);
    put(kEndMagic & 0xFFFFFF, 24);
    put(combined_, 32);
    if (pending_) put(0, 8 - pending_);
    return takeBytes();
}

std::optional<StreamBlocks> findBlocks(std::string_view stream) {
    if (!validHeader(stream)) return std::nullopt;
    const std::optional<std::uint64_t> end = endMarker(stream);
    if (!end || *end <= kHeaderBytes * 8) return std::nullopt;

    // Every place the block magic appears; one inside a block's data is
    // caught by the CRCs below or by the expansion of the pieces.
    std::vector<std::uint64_t> starts;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    const std::size_t lastByte = static_cast<std::size_t>(*end >> 3);
    // At bit s of byte i, the magic puts a fixed byte at i + 1: a table of
    // those bytes skips almost every position with one look-up.
    unsigned char shiftsFor[256] = {};
    // Each entry is a bit set of the shifts s at which that byte can follow a magic starting at
    // bit s of the byte before; bits 32 + s to 39 + s of the magic form it.
    for (unsigned s = 0; s < 8; ++s) shiftsFor[(kBlockMagic >> (32 + s)) & 0xFF] |= static_cast<unsigned char>(1u << s);
    for (std::size_t i = kHeaderBytes; i < lastByte; ++i) {
        const unsigned shifts = i + 1 < stream.size() ? shiftsFor[bytes[i + 1]] : 0u;
        if (shifts == 0) continue;
        for (unsigned s = 0; s < 8; ++s) {
            const std::uint64_t pos = std::uint64_t{i} * 8 + s;
            if ((shifts >> s & 1u) && readBits(stream, pos, 48) == kBlockMagic) starts.push_back(pos);
        }
    }
    while (!starts.empty() && starts.back() + 80 > *end) starts.pop_back();
    if (starts.empty() || starts.front() != kHeaderBytes * 8) return std::nullopt;

    std::uint32_t combined = 0;
    for (std::uint64_t start : starts)
        combined = rotateLeft(combined) ^ static_cast<std::uint32_t>(readBits(stream, start + 48, 32));
    // A magic found inside compressed data adds a stray CRC, which almost surely breaks this
    // match, and the stream then stays uncut.
    if (combined != readBits(stream, *end + 48, 32)) return std::nullopt;

    return StreamBlocks{stream[3] - '0', std::move(starts), *end};
}

std::string blockStream(std::string_view stream, const StreamBlocks& blocks, std::size_t k) {
    const std::uint64_t from = blocks.starts[k];
    const std::uint64_t to = k + 1 < blocks.starts.size() ? blocks.starts[k + 1] : blocks.end;
    CompressedBlock block;
    block.crc = static_cast<std::uint32_t>(readBits(stream, from + 48, 32));
    block.bitCount = to - from;
    block.bytes.reserve((block.bitCount + 7) / 8);
    // Collected as whole bytes, the last one padded; the joiner lays them
    // after its byte-aligned header.
    copyBits(stream, from, to,
             [&](std::uint64_t v, unsigned n) { block.bytes.push_back(static_cast<char>(v << (8 - n))); });
    StreamJoiner joiner(blocks.blockSize);
    joiner.append(block);
    return joiner.finish();
}

}  // namespace corvane
