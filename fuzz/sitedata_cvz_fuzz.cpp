// libFuzzer target for the .cvz expander: the input is the compressed file.
// The limit is small so that a bomb ends in TooLarge rather than in the
// fuzzer's memory limit; the code path is the same as the real bound's.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/linefile.h"
#include "sitedata/compressed_file.h"
#include "scratch_file.h"
#include "fuzz_check.h"

using namespace corvane;

namespace {

constexpr ExpansionLimit kLimit{std::uint64_t{256} << 10, 64, std::uint64_t{1} << 20};

// What an expansion gave: the bytes, or how it failed.
struct Outcome {
    std::optional<std::string> bytes;
    std::optional<ExpandFailure> failure;
};

template <typename Expand>
Outcome outcomeOf(Expand expand) {
    Outcome o;
    try {
        o.bytes = expand();
    } catch (const ExpandError& e) {
        o.failure = e.failure();
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view packed(reinterpret_cast<const char*>(data), size);
    const Outcome inMemory = outcomeOf([&] { return expandBytes(packed, kLimit); });
    check(inMemory.failure != ExpandFailure::Unreadable && inMemory.failure != ExpandFailure::WriteFailed);

    // The file readers agree with the in-memory one.
    const auto source = fuzz::scratchFile("List.cvz", packed);
    const Outcome fromFile = outcomeOf([&] { return expandFile(source, kLimit); });
    check(fromFile.bytes == inMemory.bytes && fromFile.failure == inMemory.failure);
    const auto target = fuzz::ScratchFolder::path() / "List.cvx";
    const Outcome toFile = outcomeOf([&] {
        expandFileToFile(source, target, kLimit);
        return readFileBytes(target);
    });
    check(toFile.bytes == inMemory.bytes && toFile.failure == inMemory.failure);
    // A failed expansion leaves no target behind.
    check(toFile.bytes.has_value() == std::filesystem::exists(target));
    std::filesystem::remove(target);

    if (inMemory.bytes) {
        check(inMemory.bytes->size() <= kLimit.boundFor(size));
        // Compressing is the slow half (a 900 KB block set up per call):
        // one input length in eight says as much.
        if (size % 8 == 0 && inMemory.bytes->size() <= (std::size_t{64} << 10))
            check(expandBytes(compressBytes(*inMemory.bytes)) == *inMemory.bytes);
    }
    return 0;
}
