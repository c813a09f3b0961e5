// libFuzzer target for the record files of a data folder. The first byte
// picks the kind (page, resource, external link, redirect, error); the rest
// is the file as stored.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "sitedata/data_files.h"
#include "sitedata/field_forms.h"
#include "sitedata/list_upgrades.h"
#include "sitedata/load_rows.h"
#include "sitedata/record_file.h"
#include "sitedata/site_data_reader.h"
#include "scratch_file.h"
#include "fuzz_check.h"

using namespace corvane;

namespace {

// What a record writes reads back as a record that writes the same lines.
// (Not the same record: a text that code page 932 cannot hold is written
// as "?".)
template <typename Record>
void roundTrip(const Record& r) {
    const auto lines = r.toLines();
    check(Record::fromLines(lines.data()).toLines() == lines);
}

// The readers keep whole records only and never more than the bytes allow.
void checkBound(std::size_t records, std::string_view bytes, std::string_view name) {
    const auto shape = datafile::recordShape(name);
    check(records * shape.minFieldBytes <= bytes.size());
}

template <typename Record, typename Read>
void readKind(std::string_view name, std::string_view bytes, Read read) {
    std::vector<Record> records;
    try {
        records = read(fuzz::scratchFile(name, bytes));
    } catch (const Error&) {
        return;
    }
    checkBound(records.size(), bytes, name);
    for (const auto& r : records) roundTrip(r);
}

void pages(std::string_view bytes) {
    readKind<PageRecord>(datafile::kList, bytes, [](const auto& p) {
        auto records = readPageRecords(p);
        for (auto& r : records) {
            (void)pageRow(r);
            (void)dateColumns(r.date);
        }
        return records;
    });

    // The upgrade path of older lists.
    std::string repaired(bytes);
    repairLineBreaks(repaired);
    check(repaired.size() == bytes.size());
    check(!repairLineBreaks(repaired));
    try {
        checkRecordCount(repaired, datafile::kShortPageShape);
    } catch (const Error&) {
        return;
    }
    const auto lines = splitWholeLines(repaired);
    check(pageListForm(std::string_view(repaired)) == pageListForm(lines));
    try {
        const PageListRead read = readPageList(lines);
        const std::size_t n = read.form == PageListForm::Short ? 7 : datafile::kPageLines;
        check(read.records.size() == lines.size() / n);
        check(read.changed || read.form == PageListForm::Encoded);
    } catch (const Error&) {
    }
}

void resources(std::string_view bytes) {
    readKind<ResourceRecord>(datafile::kBinList, bytes, [](const auto& p) {
        auto records = readResourceRecords(p);
        for (const auto& r : records) (void)resourceRow(r);
        return records;
    });
}

void externalLinks(std::string_view bytes) {
    readKind<ExternalLinkRecord>(datafile::kOuterList, bytes, [](const auto& p) {
        auto records = readExternalLinkRecords(p);
        for (const auto& r : records) (void)outerRow(r);
        return records;
    });
}

void redirects(std::string_view bytes) {
    readKind<RedirectRecord>(datafile::kRedirect, bytes, [](const auto& p) {
        auto records = readRedirectRecords(p);
        // A mark anywhere in the target line counts, so a target that still
        // holds one after the first is taken out cannot come back the same.
        std::erase_if(records, [](const RedirectRecord& r) { return r.target.find(kOutsideMark) != std::string::npos; });
        return records;
    });
}

void errors(std::string_view bytes) {
    readKind<ErrorRecord>(datafile::kError, bytes, [](const auto& p) { return readErrorRecords(p); });
    try {
        checkRecordCount(bytes, datafile::recordShape(datafile::kError));
        const auto lines = splitWholeLines(bytes);
        const ErrorListRead read = readErrorList(lines);
        check(read.records.size() == lines.size() / datafile::kErrorLines);
    } catch (const Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0: pages(bytes); break;
        case 1: resources(bytes); break;
        case 2: externalLinks(bytes); break;
        case 3: redirects(bytes); break;
        default: errors(bytes); break;
    }
    return 0;
}
