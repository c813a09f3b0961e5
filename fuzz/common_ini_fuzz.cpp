// libFuzzer target for the INI reader and writer of CORVX.ini: the input is
// the file as stored. A write of one key must leave the rest as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/ascii.h"
#include "common/encoding.h"
#include "common/error.h"
#include "common/ini.h"
#include "scratch_file.h"
#include "fuzz_check.h"

using namespace corvane;

namespace {

bool sameEntries(const IniSection& a, const IniSection& b) { return a.name == b.name && a.entries == b.entries; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniFile ini(fuzz::scratchFile("CORVX.ini", bytes));
    const auto all = ini.readAll();
    const auto names = ini.sections();
    check(names.size() <= all.size());
    // Lookups see the first section of a name and its first key of a name.
    // Each lookup reads the file again: a few sections are enough.
    for (std::size_t i = 0; i < all.size() && i < 8; ++i) {
        const IniSection& section = all[i];
        check(ini.sectionExists(section.name));
        bool first = true;
        for (std::size_t j = 0; j < i; ++j) first = first && !equalsNoCase(all[j].name, section.name);
        if (!first) continue;
        check(ini.entries(section.name) == section.entries);
        for (std::size_t k = 0; k < section.entries.size() && k < 8; ++k) {
            const auto& [key, value] = section.entries[k];
            check(ini.keyExists(section.name, key));
            bool firstKey = true;
            for (std::size_t j = 0; j < k; ++j) firstKey = firstKey && !equalsNoCase(section.entries[j].first, key);
            if (firstKey) check(ini.readString(section.name, key, "-") == value);
            if (auto n = parseIniInteger(value)) check(parseIniInteger(std::to_string(*n)) == n);
        }
    }

    // Bytes that code page 932 cannot carry through a rewrite are out of
    // the comparison: the writer replaces them.
    if (utf8ToCp932(cp932ToUtf8(bytes)) != bytes) return 0;
    const std::string section = all.empty() ? std::string("fuzz") : all.back().name;
    try {
        ini.writeInt(section, "fuzz_key", -42);
    } catch (const Error&) {
        return 0;
    }
    check(ini.readInt(section, "fuzz_key", 0) == -42);
    const auto after = ini.readAll();
    check(after.size() == all.size() + (all.empty() ? 1 : 0));
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!equalsNoCase(all[i].name, section)) check(sameEntries(all[i], after[i]));
    return 0;
}
