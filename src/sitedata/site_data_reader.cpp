/*
 * Reads each record file through one template. The file's record shape says how many lines make a
 * record, readRecordLines returns those lines, and each group is handed to the record type's
 * fromLines. Mail links are instead decoded line by line.
 */
#include "sitedata/site_data_reader.h"

#include "common/error.h"
#include "sitedata/data_files.h"
#include "sitedata/link_lines.h"
#include "sitedata/record_file.h"

namespace corvane {
namespace {

template <typename Record>
std::vector<Record> readRecords(const std::filesystem::path& path, std::string_view name, bool skipBad) {
    const datafile::RecordShape shape = datafile::recordShape(name);
    const std::size_t n = shape.lines;
    const auto lines = readRecordLines(path, shape);
    std::vector<Record> out;
    out.reserve(lines.size() / n);
    for (std::size_t i = 0; i < lines.size(); i += n) {
        try {
            out.push_back(Record::fromLines(&lines[i]));
        } catch (const Error&) {
            // Only the resource list skips a bad record; every other list rethrows, so one
            // malformed record fails the whole read.
            if (!skipBad) throw;
        }
    }
    return out;
}

}  // namespace

std::vector<PageRecord> readPageRecords(const std::filesystem::path& path) {
    return readRecords<PageRecord>(path, datafile::kList, false);
}

std::vector<ResourceRecord> readResourceRecords(const std::filesystem::path& path) {
    return readRecords<ResourceRecord>(path, datafile::kBinList, true);
}

std::vector<ExternalLinkRecord> readExternalLinkRecords(const std::filesystem::path& path) {
    return readRecords<ExternalLinkRecord>(path, datafile::kOuterList, false);
}

std::vector<RedirectRecord> readRedirectRecords(const std::filesystem::path& path) {
    return readRecords<RedirectRecord>(path, datafile::kRedirect, false);
}

std::vector<ErrorRecord> readErrorRecords(const std::filesystem::path& path) {
    return readRecords<ErrorRecord>(path, datafile::kError, false);
}

std::vector<std::string> readMailLinkTexts(const std::filesystem::path& path) {
    std::vector<std::string> out;
    for (const auto& line : readRecordLines(path, datafile::recordShape(datafile::kMail))) {
        try {
            out.push_back(decodeMailLine(line));
        } catch (const Error&) {
            // A line that is not Base64 names no link; the others still do.
        }
    }
    return out;
}

}  // namespace corvane
