// libFuzzer target for comma text: the values split from any text are
// joined and split back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/commatext.h"
#include "fuzz_check.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto values = splitCommaText(text);
    check(values.size() <= text.size() + 1);
    const std::string joined = joinCommaText(values);
    check(splitCommaText(joined) == values);
    check(joinCommaText(splitCommaText(joined)) == joined);
    return 0;
}
