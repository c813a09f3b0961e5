#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_database.h"

// Looking a word up in the search database: the pages whose text holds it.
namespace corvane {

inline constexpr std::size_t kMaxSearchHits = 4000;

struct SearchHit {
    std::string address;
    std::string title;
    std::string information;  // the record's information line
    std::string snippet;      // plain text
};

struct SearchResult {
    std::string word;
    std::vector<SearchHit> hits;  // in database order, at most kMaxSearchHits
    bool more = false;            // another hit lies beyond them
    bool fromFile = false;        // read from the file line by line
    bool malformed = false;       // a record of the database has no end
};

// A record is a hit when its page text holds the word exactly (case
// counts; its address and title do not count), once however often. The
// word is UTF-8 (bad bytes read as U+FFFD), so a match never starts or
// ends inside a character.
SearchResult searchSite(const SearchDatabase& database, std::string_view word);

// The same read from the file, for a database that memory does not hold.
// Throws corvane::Error when the file cannot be read.
SearchResult searchSiteFile(const std::filesystem::path& file, std::string_view word);

}  // namespace corvane
