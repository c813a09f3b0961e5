/*
 * Reads and writes a folder's data files, each held as a compressed .cvz or a plain .cvx, trying
 * the compressed form first. readBytes takes bytes from a pending background expansion started by
 * expandAhead, else expands the .cvz with the gauge, else reads the plain file and, for saved
 * data, compresses it and removes the plain copy. Writing back leaves one form on disk: compressed
 * for saved data, plain with the .cvz removed otherwise. The destructor and each expandAhead call
 * wait for any earlier worker first.
 */
#include "sitedata/data_file_store.h"

#include <cstdio>
#include <memory>

#include "common/encoding.h"
#include "common/error.h"
#include "common/linefile.h"
#include "sitedata/load_texts.h"
#include "sitedata/record_file.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// The error_code overload never throws: a path that cannot be examined counts as absent.
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

void writeWholeFile(const fs::path& path, std::string_view bytes) {
    // The bytes go to "<name>.part" first, so the target is replaced only by the rename once every
    // byte is written.
    fs::path part = path;
    part += ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) throw Error("cannot create " + part.string());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked too, since buffered bytes may fail to reach the disk only when the file is
    // closed.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        fs::remove(part, ec);
        throw Error("cannot write " + part.string());
    }
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        throw Error("cannot rename " + part.string());
    }
}

std::string compressedName(std::string_view plainName) {
    return stemOf(plainName) + ".cvz";
}

std::string stemOf(std::string_view plainName) {
    // With no dot, rfind gives npos and substr keeps the whole name; "a.b.cvx" gives "a.b".
    const auto dot = plainName.rfind('.');
    return std::string(plainName.substr(0, dot));
}

std::string cp932Text(const std::vector<std::string>& lines) {
    std::string text;
    std::size_t size = 0;
    // Each line plus two bytes for CR LF: lines "ab" and "c" reserve 7.
    for (const auto& l : lines) size += l.size() + 2;
    text.reserve(size);
    for (const auto& l : lines) {
        text += l;
        text += "\r\n";
    }
    return utf8ToCp932(text);
}

DataFileStore::DataFileStore(fs::path folder, bool saved, SiteDataProgress& progress, ExpansionLimit limit)
    : folder_(std::move(folder)), saved_(saved), progress_(progress), limit_(limit) {}

fs::path DataFileStore::compressedPath(std::string_view name) const {
    return folder_ / compressedName(name);
}

bool DataFileStore::hasCompressed(std::string_view name) const { return isFile(compressedPath(name)); }
bool DataFileStore::hasPlain(std::string_view name) const { return isFile(plainPath(name)); }

DataFileStore::~DataFileStore() {
    if (aheadWork_.valid()) aheadWork_.wait();
}

void DataFileStore::expandAhead(const std::vector<std::string_view>& names) {
    if (aheadWork_.valid()) aheadWork_.wait();
    std::vector<std::pair<std::filesystem::path, std::promise<std::string>>> work;
    for (auto name : names) {
        if (!hasCompressed(name)) continue;
        work.emplace_back(compressedPath(name), std::promise<std::string>());
        // The future is registered before the worker starts, so a readBytes right after this call
        // already finds it.
        ahead_[std::string(name)] = work.back().second.get_future();
    }
    if (work.empty()) return;
    aheadWork_ = std::async(std::launch::async, [work = std::move(work), limit = limit_]() mutable {
        for (auto& [path, promise] : work) {
            try {
                promise.set_value(expandFile(path, limit));
            } catch (...) {
                // The failure is kept in the promise and rethrown by get() in readBytes, so a bad
                // .cvz throws at the same call as a direct expansion.
                promise.set_exception(std::current_exception());
            }
        }
    });
}

std::optional<std::string> DataFileStore::readBytes(std::string_view name, bool* compressFailed) {
    if (compressFailed) *compressFailed = false;
    if (const auto it = ahead_.find(name); it != ahead_.end()) {
        progress_.text(compressedName(name) + std::string(loadtext::kExpanding));
        // The entry is moved out and erased before waiting, so a later read of the same name
        // expands the .cvz afresh.
        std::future<std::string> bytes = std::move(it->second);
        ahead_.erase(it);
        // Blocks until the worker reaches this file; the worker reports no gauge progress.
        return bytes.get();
    }
    if (hasCompressed(name)) {
        progress_.text(compressedName(name) + std::string(loadtext::kExpanding));
        return expandFile(compressedPath(name), limit_,
                          [&](std::uint64_t done, std::uint64_t total) { progress_.gauge(done, total); });
    }
    if (!hasPlain(name)) return std::nullopt;
    std::string bytes = readFileBytes(plainPath(name));
    // The plain file is removed only after compression succeeded; on failure it stays, its bytes
    // are still returned and compressFailed reports it.
    if (saved_) {
        try {
            compressBytesToFile(bytes, compressedPath(name));
            std::error_code ec;
            fs::remove(plainPath(name), ec);
        } catch (const Error&) {
            if (compressFailed) *compressFailed = true;
        }
    }
    return bytes;
}

std::vector<std::string> DataFileStore::readLines(std::string_view name) {
    auto bytes = readBytes(name);
    if (!bytes) return {};
    // Checked before splitting, so a file claiming too many records fails without building its
    // lines.
    checkRecordCount(*bytes, datafile::recordShape(name));
    return splitWholeLines(*bytes);
}

void DataFileStore::writeBack(std::string_view name, const std::vector<std::string>& lines) {
    writeBackBytes(name, cp932Text(lines));
}

void DataFileStore::writeBackBytes(std::string_view name, std::string_view cp932) {
    progress_.text(compressedName(name) + std::string(loadtext::kUpdating));
    // If compression throws, the removal is never reached and the plain file survives.
    if (saved_) {
        compressBytesToFile(cp932, compressedPath(name));
        std::error_code ec;
        fs::remove(plainPath(name), ec);
    } else {
        writeWholeFile(plainPath(name), cp932);
        // A stale .cvz would be read in preference to what was just written.
        std::error_code ec;
        fs::remove(compressedPath(name), ec);
    }
}

void DataFileStore::expandTo(std::string_view name, const fs::path& target) {
    progress_.text(compressedName(name) + std::string(loadtext::kExpanding));
    // On failure, expandFileToFile removes the target again.
    expandFileToFile(compressedPath(name), target, limit_,
                     [&](std::uint64_t done, std::uint64_t total) { progress_.gauge(done, total); });
}

}  // namespace corvane
