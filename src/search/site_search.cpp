#include "search/site_search.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/encoding.h"
#include "common/error.h"
#include "search/snippet.h"

namespace corvane {
namespace {

std::size_t findBytes(std::string_view text, std::string_view word, std::size_t from) {
    if (from >= text.size()) return std::string_view::npos;
    const void* found = ::memmem(text.data() + from, text.size() - from, word.data(), word.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : std::string_view::npos;
}

// Adds the record as a hit when its text holds the word; false once the
// hits are full and one more was found.
bool collect(SearchResult& result, const SearchRecordView& record, std::size_t at) {
    if (result.hits.size() == kMaxSearchHits) {
        result.more = true;
        return false;
    }
    result.hits.push_back(SearchHit{std::string(record.address), std::string(record.title),
                                    std::string(record.information), searchSnippet(record.text, at, result.word)});
    return true;
}

// Blocks of the file, cut after their last line end.
constexpr std::size_t kFileBlock = 8u << 20;

}  // namespace

SearchResult searchSite(const SearchDatabase& database, std::string_view word) {
    SearchResult result;
    result.word = sanitizeUtf8(word);
    result.malformed = database.malformed();
    const std::string_view text = database.text();
    const std::string_view w = result.word;
    if (w.empty()) return result;
    // One scan of the whole text: a find in an address, a title or the
    // lines between records moves on to the next page text.
    std::size_t from = 0;
    for (;;) {
        const std::size_t found = findBytes(text, w, from);
        if (found == std::string_view::npos) break;
        bool holds = false;
        const std::size_t r = database.recordFrom(found, w.size(), holds);
        if (!holds) {
            if (r >= database.size()) break;
            from = std::max(found + 1, database.textBegin(r));
            continue;
        }
        if (!collect(result, database.record(r), found - database.textBegin(r))) break;
        from = database.textEnd(r);
    }
    return result;
}

SearchResult searchSiteFile(const std::filesystem::path& file, std::string_view word) {
    SearchResult result;
    result.word = sanitizeUtf8(word);
    result.fromFile = true;
    const std::string_view w = result.word;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in) throw Error("ファイルを読み込めません: " + file.string());
    std::string bytes;  // read, not yet converted
    std::string text;   // converted, not yet walked
    bool atEnd = false, full = false;
    while (!atEnd && !full) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kFileBlock);
        bytes.resize(had + std::fread(bytes.data() + had, 1, kFileBlock, in.get()));
        if (std::ferror(in.get())) throw Error("ファイルを読み込めません: " + file.string());
        atEnd = bytes.size() < had + kFileBlock;
        // No code-page-932 trail byte is a line feed: a block cut after one
        // converts on its own.
        const std::size_t cut = atEnd ? bytes.size() : bytes.rfind('\n') + 1;
        if (cut == 0) continue;
        text += cp932ToUtf8(std::string_view(bytes).substr(0, cut));
        bytes.erase(0, cut);
        const SearchRecordWalk walk = walkSearchRecords(text, atEnd, [&](const SearchRecordView& r, std::size_t) {
            if (full || w.empty()) return;
            const std::size_t found = findBytes(r.text, w, 0);
            if (found != std::string_view::npos && !collect(result, r, found)) full = true;
        });
        result.malformed = walk.malformed;
        if (walk.malformed) break;
        text.erase(0, walk.consumed);
    }
    return result;
}

}  // namespace corvane
