#pragma once
#include <string>

namespace corvane {

// What the address operations read from the crawl state and settings.
// Filled by crawl control at the start of a run; quick settings may change
// the Booleans while the crawl runs.
struct CrawlSettings {
    std::string startAddress;  // normalised (encoded) start address
    std::string startFolder;   // the prefix that defines what lies inside the site
    int startDepth = 0;

    bool includeHostname = false;  // hosts differing only in their first label are one site
    bool getKeyword = false;       // addresses matching `keyword` count as inside the site
    std::string keyword;
    bool getQuery = true;
    bool checkResources = true;
    bool checkCgi = false;
    bool neglectOnEvents = false;
    bool includePageResources = true;

    bool setPageFilter = false;  // depth limit of filterFolderLevel below startDepth
    int filterFolderLevel = 0;
    int filterPageSelect = 0;  // 0 none, 1 start page only, 2 filterPageText, 3 confinePageText
    std::string filterPageText;
    std::string confinePageText;
    bool setFolderFilter = false;
    std::string filterFolderText;
    bool setFolderConfine = false;
    std::string confineFolderText;
    bool setOuterExclusion = false;
    std::string excludedExternalLinks;

    std::string localIndex = "index.html";  // appended to a local folder address

    // Requests in flight at once: the one being answered and those sent
    // ahead for the next queue entries. 1 asks one address at a time.
    int fetchWindow = 1;
};

}  // namespace corvane
