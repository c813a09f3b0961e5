#include "sitedata/bzip2_blocks.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "sitedata/compressed_file.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Bytes bzip2 cannot shrink, so that a few blocks make a file large enough
// to be expanded block by block.
std::string noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
}

// Runs of exactly four: the run-length step grows them by 5/4, the most a
// block's input can grow.
std::string fourRuns(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i / 4) % 26);
    return s;
}

std::string libraryCompress(const std::string& text) {
    std::string out(text.size() + text.size() / 100 + 600, '\0');
    unsigned size = static_cast<unsigned>(out.size());
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(text.data()),
                                       static_cast<unsigned>(text.size()), 9, 0, 0),
              BZ_OK);
    out.resize(size);
    return out;
}

// The library's one-shot call accepts exactly one stream.
std::string libraryExpand(const std::string& compressed, std::size_t expected) {
    std::string out(expected + 16, '\0');
    unsigned size = static_cast<unsigned>(out.size());
    EXPECT_EQ(BZ2_bzBuffToBuffDecompress(out.data(), &size, const_cast<char*>(compressed.data()),
                                         static_cast<unsigned>(compressed.size()), 0, 0),
              BZ_OK);
    out.resize(size);
    return out;
}

TEST(Bzip2Blocks, BlocksCompressedApartMakeOneStreamOfTheLibrarysKind) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t blocks;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"one byte", "x", 1},
        {"a full block of runs that grow most", fourRuns(kBlockInput), 1},
        {"one byte past a block", fourRuns(kBlockInput + 1), 2},
        {"several blocks", noise(kBlockInput * 5 / 2, 1), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string packed = compressBytes(c.text);
        EXPECT_EQ(packed.substr(0, 4), "BZh9");
        EXPECT_EQ(libraryExpand(packed, c.text.size()), c.text);
        EXPECT_EQ(expandBytes(packed), c.text);
        EXPECT_EQ(expandBytes(packed, {}, 2), c.text);
        const auto blocks = findBlocks(packed);
        if (c.blocks == 0) {
            EXPECT_FALSE(blocks);
            continue;
        }
        ASSERT_TRUE(blocks);
        EXPECT_EQ(blocks->starts.size(), c.blocks);
        // Each block stands alone and holds its own slice of the input.
        std::string joined;
        for (std::size_t k = 0; k < blocks->starts.size(); ++k)
            joined += libraryExpand(blockStream(packed, *blocks, k), kBlockInput);
        EXPECT_EQ(joined, c.text);
    }
    // A single block comes out as the library writes it.
    EXPECT_EQ(compressBytes(fourRuns(1000)), libraryCompress(fourRuns(1000)));
}

TEST(Bzip2Blocks, StreamsTheLibraryWroteAreCutAtTheirBitAlignedBlocks) {
    const std::string text = noise(2'200'000, 2);
    const std::string packed = libraryCompress(text);
    const auto blocks = findBlocks(packed);
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->starts.size(), 3u);  // 900,000-byte blocks
    EXPECT_NE(blocks->starts[1] % 8, 0u);  // the case that needs shifting
    std::string joined;
    for (std::size_t k = 0; k < 3; ++k) joined += libraryExpand(blockStream(packed, *blocks, k), 900'000);
    EXPECT_EQ(joined, text);
    EXPECT_EQ(expandBytes(packed, {}, 2), text);
    EXPECT_EQ(expandBytes(packed, {}, 3), text);

    TempDir dir;
    writeFileBytes(dir.path() / "big.cvz", packed);
    std::uint64_t last = 0, total = 0;
    EXPECT_EQ(expandFile(dir.path() / "big.cvz", {}, [&](std::uint64_t d, std::uint64_t t) { last = d, total = t; }),
              text);
    EXPECT_EQ(last, packed.size());
    EXPECT_EQ(total, packed.size());
    expandFileToFile(dir.path() / "big.cvz", dir.path() / "big.cvx");
    EXPECT_EQ(readFileBytes(dir.path() / "big.cvx"), text);
}

// Large enough to go block by block (two at a time, whatever the cores),
// each fault must still be reported as when the stream is expanded in one
// go, and nothing wrong handed on.
TEST(Bzip2Blocks, LargeDamagedStreamsFailAsWhole) {
    const std::string text = noise(kBlockInput * 3, 3);
    const std::string good = compressBytes(text);
    ASSERT_GT(good.size(), 256u * 1024);
    std::string lastBlockDamaged = good;
    lastBlockDamaged[good.size() - 1000] ^= 0x10;
    std::string crcDamaged = good;
    crcDamaged[good.size() - 3] ^= 0x01;
    struct Case {
        const char* what;
        std::string bytes;
        ExpandFailure failure;
    };
    const Case cases[] = {
        {"a block's data", lastBlockDamaged, ExpandFailure::NotCompressed},
        {"the stream's CRC", crcDamaged, ExpandFailure::NotCompressed},
        {"cut", good.substr(0, good.size() * 2 / 3), ExpandFailure::Truncated},
        {"junk after", good + "junk", ExpandFailure::NotCompressed},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            expandBytes(c.bytes, {}, 2);
            ADD_FAILURE() << "expanded";
        } catch (const ExpandError& e) {
            EXPECT_EQ(e.failure(), c.failure);
        }
        writeFileBytes(dir.path() / "x.cvz", c.bytes);
        EXPECT_THROW(expandFileToFile(dir.path() / "x.cvz", dir.path() / "x.cvx"), ExpandError);
        EXPECT_FALSE(fs::exists(dir.path() / "x.cvx"));
    }

    // Two large streams in a row expand like the command-line tool does.
    const std::string second = noise(kBlockInput * 2, 4);
    EXPECT_EQ(expandBytes(good + compressBytes(second), {}, 2), text + second);

    // The bound holds block by block: below the size fails, at it passes.
    try {
        expandBytes(good, ExpansionLimit{text.size() - 1, 1, text.size() - 1}, 2);
        ADD_FAILURE() << "expanded";
    } catch (const ExpandError& e) {
        EXPECT_EQ(e.failure(), ExpandFailure::TooLarge);
    }
    EXPECT_EQ(expandBytes(good, ExpansionLimit{text.size(), 1, text.size()}, 2), text);
}

TEST(Bzip2Blocks, FilesCompressBlockByBlockWithProgress) {
    TempDir dir;
    const std::string text = noise(kBlockInput * 2 + 5, 5);
    writeFileBytes(dir.path() / "a.cvx", text);
    std::uint64_t last = 0;
    compressFile(dir.path() / "a.cvx", dir.path() / "a.cvz", [&](std::uint64_t d, std::uint64_t) { last = d; });
    EXPECT_EQ(last, text.size());
    const std::string packed = readFileBytes(dir.path() / "a.cvz");
    EXPECT_EQ(packed, compressBytes(text));
    EXPECT_EQ(libraryExpand(packed, text.size()), text);
}

}  // namespace
}  // namespace corvane
