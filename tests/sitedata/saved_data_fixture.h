/*
 * Builds, for tests, the data folder a finished crawl leaves in the program folder.
 * writeFinishedRun fills parallel line lists for pages, links, link pairs and link maps in one
 * loop, so that each page's index in the links list equals its loop index. It then appends one
 * image, one external link and one error, and writes every list in code page 932 through
 * writeCp932Lines. The run description is written last. Tests call it on a fresh home, or after
 * removing the folder to lay down a later run.
 */
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "common/linefile.h"
#include "sitedata/folder_tree.h"
#include "sitedata/data_files.h"
#include "sitedata/link_lines.h"
#include "sitedata/external_link_record.h"
#include "sitedata/page_record.h"
#include "sitedata/resource_record.h"
#include "sitedata/error_record.h"
#include "sitedata/run_description.h"

namespace corvane::test {

inline constexpr const char* kSiteStart = "http://example.jp/";

// A finished run of a small site, in <home>/_TemporaryData, in the forms
// the finaliser leaves: `pages` pages, one image, one external link, one
// error.
inline void writeFinishedRun(const std::filesystem::path& home, int pages = 3) {
    namespace fs = std::filesystem;
    // create_directories also makes a missing home and leaves an existing folder as it is, so a
    // second call overwrites the files in place.
    const fs::path dir = home / datafile::kTemporaryFolder;
    fs::create_directories(dir);
    auto file = [&](std::string_view name) { return dir / name; };

    // links[0] is always the start address; the pair and map lines refer to entries only by their
    // index in links.
    std::vector<std::string> list, links, pairs, maps;
    links.push_back(kSiteStart);
    for (int i = 0; i < pages; ++i) {
        PageRecord p;
        p.title = i == 0 ? "トップ" : "ページ " + std::to_string(i);
        p.row = std::to_string(i);
        // Page 0 is the start address with "[default]" appended; every other page is pN.html
        // directly under it.
        p.address = i == 0 ? std::string(kSiteStart) + "[default]" : std::string(kSiteStart) + "p" + std::to_string(i) + ".html";
        p.date = "*45000.5";
        p.size = std::to_string(1000 + i);
        p.contentType = "text/html#%1";
        p.icon = 13;
        p.description = "説明";
        for (auto& l : p.toLines()) list.push_back(l);
        if (i > 0) {
            links.push_back(p.address);
            // Links page i from the start page at index 0; page i sits at index i in links because
            // links[0] is the start.
            pairs.push_back(LinkPairLine{0, LinkKind::Navigation, static_cast<std::size_t>(i), {}}.format());
            maps.push_back(LinkMapLine{static_cast<std::size_t>(i), 0, false}.format());
        }
    }
    ResourceRecord image{"a.png", "0", std::string(kSiteStart) + "img/a.png", "*45000.25", "512", kSiteStart,
                         "image/png", 14};
    links.push_back(image.address);
    // The image is the last entry in links: with pages = 3 the list holds start, p1, p2, then the
    // image, so its index is 4 - 1 = 3.
    pairs.push_back(LinkPairLine{0, LinkKind::Embedded, links.size() - 1, {}}.format());
    maps.push_back(LinkMapLine{links.size() - 1, 0, false}.format());

    // Only the two folders the addresses use; the tree, image index and folder lists below each
    // take one line per entry of this list.
    const std::vector<std::string> folders = collectFolders({kSiteStart, std::string(kSiteStart) + "img/"});
    writeCp932Lines(file(datafile::kList), list);
    writeCp932Lines(file(datafile::kBinList), image.toLines());
    writeCp932Lines(file(datafile::kOuterList), ExternalLinkRecord::unchecked("http://other.example/").toLines());
    writeCp932Lines(file(datafile::kError),
                    ErrorRecord{std::string(kSiteStart) + "gone.html", "HTTP/1.1 404 Not Found", kSiteStart}.toLines());
    writeCp932Lines(file(datafile::kLinks), links);
    writeCp932Lines(file(datafile::kLinks2), {kSiteStart});
    writeCp932Lines(file(datafile::kLinks3), pairs);
    writeCp932Lines(file(datafile::kLinks4), maps);
    // The icon list is the initial keys plus ".png" for the one image.
    std::vector<std::string> icons(datafile::kInitialIconKeys.begin(), datafile::kInitialIconKeys.end());
    icons.push_back(".png");
    writeCp932Lines(file(datafile::kIcons), icons);
    writeCp932Lines(file(datafile::kPath), folders);
    writeCp932Lines(file(datafile::kTree), treeLines(folders));
    writeCp932Lines(file(datafile::kImageIndexes), std::vector<std::string>(folders.size(), "0"));
    writeCp932Lines(file(datafile::kFolders), std::vector<std::string>(folders.size(), "0,0,0"));

    // The description is written start first, then the finished and count parts, both taking pages
    // as the count.
    DescriptionFile description(file(datafile::kDescription));
    RunStart start;
    start.url = kSiteStart;
    start.dataPath = dir.string();
    start.missionDate = 45000.75;
    start.checkResources = true;
    start.getQuery = true;
    description.writeStart(start);
    description.writeFinished(pages);
    description.writeCounts(pages, 0);
}

}  // namespace corvane::test
