#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/site_model.h"

// The two relations of the link data: which pages link to an address
// (link-from), and what a page links to (link-to).
//
// Both forms of link lines are read line by line: the index form
// ("00000A^00002C", "00002C^00000A~!") and the older inline form
// ("00000A===$H$address", "00002C===address"). A number only counts at
// the start of a line, so a number that also occurs inside another line
// (a longer number, a source address) never matches.
namespace corvane {

// Why a link-from lookup gave no list.
enum class LinkLookupFailure {
    CopyFailed,    // the crawler's list could not be copied
    NoLinkData,    // neither the map text nor its file exists
    NotInTargets,  // the address was never the target of a link
    MapEmpty,      // the map text is empty
    ScanError,     // the scan itself failed
    NoOccurrence,  // the address is a target, but no line names it
};

struct LinkingPage {
    std::string address;    // encoded form, as the link data holds it
    bool redirect = false;  // the page reaches the address through a redirect

    bool operator==(const LinkingPage&) const = default;
};

struct LinkFromResult {
    std::vector<LinkingPage> pages;  // in map order, duplicates kept
    std::optional<LinkLookupFailure> failure;
    std::string address;  // the normalised address that was looked up
};

struct LinkFromOptions {
    bool cutFragment = false;  // only the source view cuts at "#"
    std::size_t limit = 0;     // 0: every linking page; else the scan stops there
};

// The address as the link data holds it: cut at "#" when asked, without
// "[default]" and what follows, in encoded form.
std::string linkDataAddress(std::string_view address, bool cutFragment);

// Makes the map text available before a lookup: during a crawl it is the
// text of the crawler's map list; otherwise, when it is empty, the map list
// a finished run left, else the map file of the data folder (plain or
// compressed). nullopt when it is ready.
std::optional<LinkLookupFailure> prepareLinkMapText(SiteModel& model, bool crawlRunning,
                                                    const std::filesystem::path& dataFolder);

// The pages that link to `address`. One forward pass over the map text.
LinkFromResult findLinkingPages(const SiteModel& model, std::string_view address,
                                const LinkFromOptions& options = {});

// True when the map text uses the inline form (its first line does).
bool linkMapIsInline(std::string_view mapText);

// The entry a link-from panel shows for a failure.
std::string linkFromPanelText(LinkLookupFailure failure);

inline constexpr std::string_view kNoEntry = "（なし）";
inline constexpr std::string_view kLinkErrorText = "リンクデータを取得できません。データに問題があるかメモリ不足です。";
inline constexpr std::string_view kLinkErrorCaption = "リンク取得エラー";
inline constexpr std::string_view kNoLinkingPageText = "このファイルにリンクしているページはありません。";

// What a list tab's link-from panel shows: the linking pages in display
// form (a redirect origin is drawn in red), or the failure's single entry.
struct LinkFromPanelView {
    std::vector<std::string> entries;
    std::vector<std::string> addresses;  // encoded forms, parallel to entries when found
    std::vector<bool> redirect;          // parallel to entries
    bool found = false;          // entries are pages, not a failure text
};
LinkFromPanelView linkFromPanelView(const LinkFromResult& result);

// What the link-from window lists for a lookup.
struct LinkFromWindowView {
    std::vector<std::string> entries;  // display forms, or the single "（なし）"
    std::vector<bool> redirect;        // parallel to entries
    std::string statusText;            // count of real entries + "個のデータ"
    bool exportEnabled = false;        // the first entry is a real one
};
LinkFromWindowView linkFromWindowView(const LinkFromResult& result);

// The three link-to lists of a page, sorted ascending without duplicates.
// Addresses are in encoded form with their fragments.
struct LinkToLists {
    bool known = false;             // the page is a link source at all
    std::vector<std::string> outer;      // "ページ外リンク": links to other documents
    std::vector<std::string> resources;  // "ページ内リソース": what the page uses
    std::vector<std::string> inPage;     // "ページ内リンク": fragments

    bool empty() const { return outer.empty() && resources.empty() && inPage.empty(); }
};

// One pass over the pair lines; lines whose target number is not in the
// target list are skipped.
LinkToLists findLinkTargets(const SiteModel& model, std::string_view pageAddress);

enum class LinkToList { InPage, Resources, Outer };

// "ページ内リンク (0/3)", or "(2/3)" with a selected position (0-based).
std::string linkToPanelCaption(LinkToList list, std::size_t count,
                               std::optional<std::size_t> selected = std::nullopt);
// The entries a panel shows: the list, or the single "（なし）".
std::vector<std::string> linkToPanelEntries(const std::vector<std::string>& list);
// "ページソース" when there is nothing to list, "スタイルシート" for a
// style sheet, else "ソース + リンク先一覧".
std::string linkToSourceTabTitle(const LinkToLists& lists, std::string_view pageAddress);

struct LinkToSelection {
    LinkToList list;
    std::size_t index;
};
// Where an address to select stands: outer links first, then in-page
// links, then resources.
std::optional<LinkToSelection> findLinkToSelection(const LinkToLists& lists, std::string_view address);

}  // namespace corvane
