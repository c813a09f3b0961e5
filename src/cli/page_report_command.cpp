/*
 * Writes a page report for one address: a page fetched over HTTP, or a local file read from disk.
 * Both sources fill a FetchedPage whose body stops at kMaxSourceBytes, with cut set when it
 * stopped. The report is built from the bytes and headers at one moment. It is converted to CP932
 * and written to a file after asking, or to standard output for "-".
 */
#include "cli/page_report_command.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "cli/cli.h"
#include "cli/console_prompter.h"
#include "common/ascii.h"
#include "common/encoding.h"
#include "common/ini.h"
#include "common/program_folder.h"
#include "config/config_migration.h"
#include "config/site_values.h"
#include "crawl/http_fetch.h"
#include "sitedata/data_file_store.h"
#include "url/url_encoding.h"
#include "views/page_report.h"
#include "views/source_text.h"

namespace corvane::cli {
namespace {

constexpr const char* kUsage = "usage: corvane-cli [--yes|--no] page-report ADDRESS FILE\n";

// contentType and lastModified come only from HTTP headers, and fileTime only from a local file.
struct FetchedPage {
    std::string address;  // after redirects
    std::string bytes;
    std::string contentType;
    std::string lastModified;
    std::optional<TimePoint> fileTime;
    bool cut = false;
};

// Returns nullopt when the request gives no response. Headers that are missing are left empty.
std::optional<FetchedPage> fetchPage(const std::string& address, const Settings& settings) {
    FetchedPage page;
    page.address = address;
    const auto client = openFetchClient(makeFetchSettings(settings, {}, address, false));
    const auto response = client->open(HttpRequest{encodeAddress(address), {}, std::nullopt});
    if (!response) return std::nullopt;
    if (const auto final = response->finalUrl()) page.address = *final;
    page.contentType = response->header("Content-Type").value_or("");
    page.lastModified = response->header("Last-Modified").value_or("");
    // The body is read up to kMaxSourceBytes, and cut is set when reading stopped there.
    page.cut = readBody(*response, page.bytes, {}, nullptr, kMaxSourceBytes) == BodyEnd::Cut;
    return page;
}

std::optional<FetchedPage> readPage(const std::string& address) {
    FetchedPage page;
    const std::filesystem::path path = sourceLocalPath(address);
    std::error_code ec;
    // Anything that is not a regular file gives nullopt.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    // Frame sources resolve against the page's full path.
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // A file: address is kept as it is, and so is the given address when making it absolute
    // failed; otherwise the full path is used.
    page.address = address.starts_with("file:") || ec ? address : full.string();
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    // Reads at most kMaxSourceBytes; gcount then trims the buffer if the file gave fewer bytes.
    page.bytes.resize(static_cast<std::size_t>(std::min(size, kMaxSourceBytes)));
    in.read(page.bytes.data(), static_cast<std::streamsize>(page.bytes.size()));
    page.bytes.resize(static_cast<std::size_t>(in.gcount()));
    page.cut = size > kMaxSourceBytes;
    // A browser dates a local page by its file.
    const auto written = std::filesystem::last_write_time(path, ec);
    // The file's write time is converted to system time, and only when it could be read.
    if (!ec)
        page.fileTime = std::chrono::time_point_cast<TimePoint::duration>(std::chrono::file_clock::to_sys(written));
    return page;
}

}  // namespace

int pageReportCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out,
                      std::ostream& err) {
    // Exactly two non-empty arguments, the address and the output file.
    if (args.size() != 2 || args[0].empty() || args[1].empty()) {
        err << kUsage;
        return kExitUsage;
    }
    try {
        const std::filesystem::path folder = programFolder();
        migrateConfig(folder);
        const Settings settings = loadSettings(IniFile(folder / "CORVX.ini"));
        const std::string address = sourceAddress(args[0]);
        const auto page = isHttpSource(address) ? fetchPage(address, settings) : readPage(address);
        // An empty body counts as an unavailable source.
        if (!page || page->bytes.empty()) {
            err << "corvane-cli: " << kSourceUnavailable << "\n";
            return kExitFailed;
        }
        // A cut body is still reported, with a warning on stderr.
        if (page->cut) err << "corvane-cli: " << bodyCutMessage(kMaxSourceBytes) << "\n";

        // One moment for both the date and its test, so a minute turning
        // between them cannot make a real date of the current time.
        const TimePoint now = std::chrono::system_clock::now();
        PageReportData data = pageReportDataFromBytes(page->bytes, page->address, page->lastModified,
                                                      page->contentType, now);
        // For a local file its write time replaces any date taken from the page.
        if (page->fileTime) data.lastModified = reportDateTime(*page->fileTime);
        // A cut body is not the whole file.
        if (page->cut) data.fileSize.reset();
        // Characters that have no CP932 form become numeric character references.
        const std::string report = utf8ToCp932(writePageReport(data, now), Unmappable::NumericRef);
        // "-" writes to standard output without asking.
        if (args[1] == "-") {
            out << report;
            return kExitOk;
        }
        ConsolePrompter prompter(err, rule);
        // Replacing an existing file needs the prompter's consent; otherwise nothing is written.
        if (!mayReplaceFile(args[1], prompter)) {
            err << "corvane-cli: not saved: " << args[1] << "\n";
            return kExitFailed;
        }
        writeWholeFile(args[1], report);
        return kExitOk;
    } catch (const std::exception& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace corvane::cli
