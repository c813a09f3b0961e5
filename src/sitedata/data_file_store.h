#pragma once
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/linefile.h"
#include "sitedata/compressed_file.h"
#include "sitedata/site_data_progress.h"

// The data files of a folder being loaded, each either compressed (.cvz,
// preferred) or plain (.cvx). Saved data keeps the compressed form only:
// a plain file read there is compressed and then removed, and a list
// changed while loading is written back compressed. The temporary data
// stays plain.
namespace corvane {

// Replaces a file whole, through a temporary name renamed over it, so that
// a reader never meets half of it. Throws corvane::Error.
void writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

class DataFileStore {
public:
    // `saved`: the folder of saved data rather than the temporary data.
    DataFileStore(std::filesystem::path folder, bool saved, SiteDataProgress& progress = silentProgress(),
                  ExpansionLimit limit = {});

    const std::filesystem::path& folder() const { return folder_; }
    bool saved() const { return saved_; }

    // Names are the plain names ("List.cvx").
    std::filesystem::path plainPath(std::string_view name) const { return folder_ / name; }
    std::filesystem::path compressedPath(std::string_view name) const;
    bool hasCompressed(std::string_view name) const;
    bool hasPlain(std::string_view name) const;
    bool exists(std::string_view name) const { return hasCompressed(name) || hasPlain(name); }

    // The file's code-page-932 bytes; nullopt when neither form exists.
    // Expanding shows "<name>.cvz を展開しています..." with the gauge on the
    // bytes read. A plain file of saved data is then compressed and removed;
    // when that fails the plain file stays and `compressFailed` is set.
    // Throws ExpandError for a bad .cvz, corvane::Error for an unreadable .cvx.
    std::optional<std::string> readBytes(std::string_view name, bool* compressFailed = nullptr);
    // The whole lines as UTF-8 (see splitWholeLines); empty when absent.
    // Throws corvane::Error, before splitting, when the file holds more
    // records than its size allows (datafile::recordShape).
    std::vector<std::string> readLines(std::string_view name);

    // A list changed while loading: plain for the temporary data, else
    // compressed with the plain file removed. Shows
    // "<name>.cvz の内容を更新しています...". Throws corvane::Error.
    void writeBack(std::string_view name, const std::vector<std::string>& lines);
    // The same for bytes already in code page 932.
    void writeBackBytes(std::string_view name, std::string_view cp932);

    // Expands a .cvz into `target` rather than into memory (for lists too
    // large for it). Throws ExpandError.
    void expandTo(std::string_view name, const std::filesystem::path& target);

    const ExpansionLimit& limit() const { return limit_; }

    // Expands the compressed forms of `names`, one after another, on a
    // thread of its own while the caller goes on; readBytes of one of them
    // takes its bytes, or its failure, from there. The files are the large
    // ones read last, so the load's order and messages stay as they were.
    void expandAhead(const std::vector<std::string_view>& names);
    ~DataFileStore();
    DataFileStore(const DataFileStore&) = delete;
    DataFileStore& operator=(const DataFileStore&) = delete;

private:
    std::map<std::string, std::future<std::string>, std::less<>> ahead_;
    std::future<void> aheadWork_;
    std::filesystem::path folder_;
    bool saved_;
    SiteDataProgress& progress_;
    ExpansionLimit limit_;
};

// "List.cvx" → "List.cvz", "Links3.cvx" → "Links3".
std::string compressedName(std::string_view plainName);
std::string stemOf(std::string_view plainName);

// Lines as the data files hold them: code page 932, each ended by CR LF.
std::string cp932Text(const std::vector<std::string>& lines);

}  // namespace corvane
