// libFuzzer target for the description file (_TemporaryData.exp): the input
// is the file as stored. The counts a run writes must read back whatever
// the file held before.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/error.h"
#include "common/ini.h"
#include "sitedata/data_files.h"
#include "sitedata/run_description.h"
#include "scratch_file.h"
#include "fuzz_check.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto path = fuzz::scratchFile(datafile::kDescription, bytes);
    DescriptionFile file(path);
    const RunDescription before = file.read();
    const RunDescription parsed = parseDescription(IniFile(path).entries(kDescriptionSection));
    check(parsed.url == before.url && parsed.finished == before.finished && parsed.checked == before.checked);

    const long long checked = static_cast<long long>(size) * 3;
    try {
        file.writeCounts(checked, 7);
        file.writeFinished(checked + 1);
    } catch (const Error&) {
        return 0;
    }
    const RunDescription after = file.read();
    check(after.checked == checked && after.unchecked == 7 && after.requests == checked + 7);
    check(after.finished == checked + 1);
    check(after.url == before.url && after.keyword == before.keyword && after.dataPath == before.dataPath);
    return 0;
}
