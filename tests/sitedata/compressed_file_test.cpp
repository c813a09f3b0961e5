/*
 * Tests compressing to and expanding from bzip2 streams, both in memory and on disk. Output must
 * be a plain block-size-nine stream that the library's one-shot decoder reads, and concatenated
 * streams expand one after another. Damaged, cut, foreign or missing input raises ExpandError with
 * a failure kind. An ExpansionLimit bounds the expanded size by a ratio of the compressed size,
 * clamped between a floor and a ceiling, in memory and on disk alike. A failed expansion into a
 * file leaves no target, and compressFile leaves neither its target nor a .part file after success
 * or failure.
 */
#include "sitedata/compressed_file.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_home.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Text with enough variety that bzip2 does not shrink it to nothing.
std::string sampleText(std::size_t lines) {
    std::string s;
    // The multiply-and-modulo varies the page number from line to line, so the lines are not all
    // alike.
    for (std::size_t i = 0; i < lines; ++i) s += "http://example.jp/page" + std::to_string(i * 7919 % 100003) + ".html\r\n";
    return s;
}

// Decoded by the library's own one-shot call: a plain bzip2 stream with
// nothing of ours around it.
std::string libraryExpand(const std::string& compressed, std::size_t expected) {
    // The 16 spare bytes let a slightly longer output come back and show as a mismatch, instead of
    // a buffer error.
    std::string out(expected + 16, '\0');
    unsigned int size = static_cast<unsigned int>(out.size());
    const int rc = BZ2_bzBuffToBuffDecompress(out.data(), &size, const_cast<char*>(compressed.data()),
                                              static_cast<unsigned int>(compressed.size()), 0, 0);
    EXPECT_EQ(rc, BZ_OK);
    out.resize(size);
    return out;
}

TEST(CompressedFile, BytesAndFilesRoundTripAsPlainBlockSizeNineStreams) {
    TempDir dir;
    // Empty, one line, and more than one input chunk.
    for (const std::string& text : {std::string(), std::string("abc\r\n"), sampleText(60000)}) {
        const std::string packed = compressBytes(text);
        // Even empty input gives at least the four-byte "BZh9" header.
        ASSERT_GE(packed.size(), 4u);
        EXPECT_EQ(packed.substr(0, 4), "BZh9");
        EXPECT_EQ(libraryExpand(packed, text.size()), text);
        EXPECT_EQ(expandBytes(packed), text);

        const fs::path plain = dir.path() / "List.cvx";
        writeFileBytes(plain, text);
        const fs::path cvz = compressedPath(plain);
        // compressedPath swaps the .cvx extension for .cvz.
        EXPECT_EQ(cvz.filename(), "List.cvz");
        std::uint64_t last = 0;
        // The last progress report equals the input size, and it is zero for the empty text.
        compressFile(plain, cvz, [&](std::uint64_t done, std::uint64_t) { last = done; });
        EXPECT_EQ(last, text.size());
        EXPECT_EQ(expandFile(cvz), text);
        const fs::path out = dir.path() / "out.cvx";
        expandFileToFile(cvz, out);
        EXPECT_EQ(readFileBytes(out), text);
        // The .part name beside the target must be gone after a success as well.
        EXPECT_FALSE(fs::exists(dir.path() / "List.cvz.part"));
    }
}

TEST(CompressedFile, ConcatenatedStreamsExpandLikeTheCommandLineTool) {
    EXPECT_EQ(expandBytes(compressBytes("one\r\n") + compressBytes("two\r\n")), "one\r\ntwo\r\n");
}

TEST(CompressedFile, DamagedInputGivesAnErrorOfItsKind) {
    const std::string good = compressBytes(sampleText(2000));
    std::string flipped = good;
    // Flipping bits in the middle damages a block, which counts as NotCompressed, not Truncated.
    flipped[flipped.size() / 2] ^= 0x55;
    struct Case {
        const char* what;
        std::string bytes;
        ExpandFailure failure;
    };
    // Bytes missing at the end give Truncated; wrong or extra bytes, and an empty file, give
    // NotCompressed.
    const Case cases[] = {
        {"empty file", "", ExpandFailure::NotCompressed},
        {"plain text", "List line\r\n", ExpandFailure::NotCompressed},
        {"gzip header", std::string("\x1f\x8b\x08\x00", 4) + "xxxx", ExpandFailure::NotCompressed},
        {"cut in half", good.substr(0, good.size() / 2), ExpandFailure::Truncated},
        {"end marker cut", good.substr(0, good.size() - 3), ExpandFailure::Truncated},
        {"damaged block", flipped, ExpandFailure::NotCompressed},
        {"junk after the stream", good + "junk", ExpandFailure::NotCompressed},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            expandBytes(c.bytes);
            ADD_FAILURE() << "expanded";
        } catch (const ExpandError& e) {
            EXPECT_EQ(e.failure(), c.failure);
        }
        const fs::path file = dir.path() / "x.cvz";
        writeFileBytes(file, c.bytes);
        EXPECT_THROW(expandFile(file), ExpandError);
        // A failed expansion into a file leaves no part of it behind.
        EXPECT_THROW(expandFileToFile(file, dir.path() / "x.cvx"), ExpandError);
        EXPECT_FALSE(fs::exists(dir.path() / "x.cvx"));
    }
    try {
        expandFile(dir.path() / "missing.cvz");
        ADD_FAILURE() << "expanded";
    } catch (const ExpandError& e) {
        // A file that cannot be opened is Unreadable, apart from any fault in its content.
        EXPECT_EQ(e.failure(), ExpandFailure::Unreadable);
    }
}

TEST(CompressedFile, BoundIsTheRatioBetweenFloorAndCeiling) {
    // With floor 1000, ratio 64 and ceiling 100000, 100 compressed bytes allow 100 × 64 = 6400,
    // and 5000 bytes give 320000, clamped to 100000.
    const ExpansionLimit limit{1000, 64, 100000};
    struct Case {
        std::uint64_t compressed, bound;
    };
    const Case cases[] = {
        {0, 1000},         // floor
        {10, 1000},        // 640 is below the floor
        {100, 6400},       // ratio
        {5000, 100000},    // ceiling
        {~0ull / 2, 100000},  // no overflow on absurd sizes
    };
    for (const auto& c : cases) EXPECT_EQ(limit.boundFor(c.compressed), c.bound) << c.compressed;

    // The defaults: 64 MiB, 64 times, 4 GiB.
    const ExpansionLimit standard;
    EXPECT_EQ(standard.boundFor(1), std::uint64_t{64} << 20);
    EXPECT_EQ(standard.boundFor(std::uint64_t{10} << 20), std::uint64_t{640} << 20);
    EXPECT_EQ(standard.boundFor(std::uint64_t{1} << 30), std::uint64_t{4} << 30);
}

TEST(CompressedFile, ExpansionStopsAtTheBoundInMemoryAndOnDisk) {
    // Zeros shrink far beyond 64:1, as a hostile file would.
    const std::string zeros(2'000'000, '\0');
    const std::string packed = compressBytes(zeros);
    // The bound is the larger of 100,000 and 64 times the packed size, and this assertion keeps
    // that below the 2,000,000 zeros.
    ASSERT_LT(packed.size() * 64, zeros.size());
    const ExpansionLimit tight{100'000, 64, std::uint64_t{4} << 30};
    try {
        expandBytes(packed, tight);
        ADD_FAILURE() << "expanded";
    } catch (const ExpandError& e) {
        EXPECT_EQ(e.failure(), ExpandFailure::TooLarge);
    }
    TempDir dir;
    writeFileBytes(dir.path() / "z.cvz", packed);
    // Expanding to disk hits the same bound and leaves no partial output.
    EXPECT_THROW(expandFileToFile(dir.path() / "z.cvz", dir.path() / "z.cvx", tight), ExpandError);
    EXPECT_FALSE(fs::exists(dir.path() / "z.cvx"));
    // Exactly at the bound is still allowed.
    EXPECT_EQ(expandBytes(packed, ExpansionLimit{zeros.size(), 1, zeros.size()}).size(), zeros.size());
}

TEST(CompressedFile, FailedCompressionLeavesNoTargetBehind) {
    TempDir dir;
    writeFileBytes(dir.path() / "a.cvx", "x\r\n");
    // A target in a directory that does not exist, and a source that does not exist, both throw
    // Error.
    EXPECT_THROW(compressFile(dir.path() / "a.cvx", dir.path() / "missing" / "a.cvz"), Error);
    EXPECT_THROW(compressFile(dir.path() / "none.cvx", dir.path() / "b.cvz"), Error);
    EXPECT_FALSE(fs::exists(dir.path() / "b.cvz"));
    EXPECT_FALSE(fs::exists(dir.path() / "b.cvz.part"));
    EXPECT_THROW(compressBytesToFile("x", dir.path() / "missing" / "c.cvz"), Error);
}

}  // namespace
}  // namespace corvane
