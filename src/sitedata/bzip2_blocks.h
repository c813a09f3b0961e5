#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One bzip2 stream whose blocks are compressed, and expanded, side by side.
// The blocks of a stream are independent but bit-aligned, and the stream
// carries one CRC over all of them; these helpers cut a stream into
// stand-alone one-block streams and join such streams back into one.
namespace corvane {

// Input that always fits one block of size 9: the run-length step before
// the block sort can grow its input by 5/4, and a block holds 899,981 bytes.
inline constexpr std::size_t kBlockInput = 700000;

// One block out of a stand-alone stream: its bits (magic to last bit) and
// the CRC of the input it holds.
struct CompressedBlock {
    std::string bytes;           // the bits, starting at bit 0 of bytes[0]
    std::uint64_t bitCount = 0;
    std::uint32_t crc = 0;
};

// Compresses at most kBlockInput bytes (at least one) into one block.
// Throws corvane::Error when the library fails.
CompressedBlock compressBlock(std::string_view input, int blockSize);

// Writes one stream: the header, the blocks in order, then the end marker
// with the combined CRC. Whole bytes may be taken as they are ready.
class StreamJoiner {
public:
    explicit StreamJoiner(int blockSize);
    void append(const CompressedBlock& block);
    // The bytes complete so far, removed from the joiner.
    std::string takeBytes();
    // Ends the stream and returns the rest of its bytes.
    std::string finish();

private:
    void put(std::uint64_t value, unsigned count);

    std::string out_;
    std::uint64_t acc_ = 0;
    unsigned pending_ = 0;
    std::uint32_t combined_ = 0;
};

// Where the blocks of one stream lie, to expand them side by side: block k
// spans bits starts[k] to starts[k + 1] (the last one to `end`). nullopt
// when `stream` is not exactly one well-formed stream whose blocks can be
// told apart; the caller then expands it in one go, which also reports any
// damage.
struct StreamBlocks {
    int blockSize = 9;
    std::vector<std::uint64_t> starts;
    std::uint64_t end = 0;
};
std::optional<StreamBlocks> findBlocks(std::string_view stream);

// Block k of `stream` as a stand-alone stream of one block.
std::string blockStream(std::string_view stream, const StreamBlocks& blocks, std::size_t k);

}  // namespace corvane
