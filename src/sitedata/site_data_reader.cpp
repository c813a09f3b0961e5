#include "sitedata/site_data_reader.h"

#include "common/error.h"
#include "sitedata/data_files.h"
#include "sitedata/link_lines.h"
#include "sitedata/record_file.h"

namespace corvane {
namespace {

template <typename Record>
std::vector<Record> readRecords(const std::filesystem::path& path, std::size_t n, bool skipBad) {
    const auto lines = readRecordLines(path, n);
    std::vector<Record> out;
    out.reserve(lines.size() / n);
    for (std::size_t i = 0; i < lines.size(); i += n) {
        try {
            out.push_back(Record::fromLines(&lines[i]));
        } catch (const Error&) {
            if (!skipBad) throw;
        }
    }
    return out;
}

}  // namespace

std::vector<PageRecord> readPageRecords(const std::filesystem::path& path) {
    return readRecords<PageRecord>(path, datafile::kPageLines, false);
}

std::vector<ResourceRecord> readResourceRecords(const std::filesystem::path& path) {
    return readRecords<ResourceRecord>(path, datafile::kResourceLines, true);
}

std::vector<ExternalLinkRecord> readExternalLinkRecords(const std::filesystem::path& path) {
    return readRecords<ExternalLinkRecord>(path, datafile::kOuterLines, false);
}

std::vector<RedirectRecord> readRedirectRecords(const std::filesystem::path& path) {
    return readRecords<RedirectRecord>(path, datafile::kRedirectLines, false);
}

std::vector<ErrorRecord> readErrorRecords(const std::filesystem::path& path) {
    return readRecords<ErrorRecord>(path, datafile::kErrorLines, false);
}

std::vector<std::string> readMailLinkTexts(const std::filesystem::path& path) {
    std::vector<std::string> out;
    for (const auto& line : readWholeLines(path)) {
        try {
            out.push_back(decodeMailLine(line));
        } catch (const Error&) {
            // A line that is not Base64 names no link; the others still do.
        }
    }
    return out;
}

}  // namespace corvane
