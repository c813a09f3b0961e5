/*
 * Answers link-from and link-to queries over the site model's link data. prepareLinkMapText must
 * run before findLinkingPages: it fills model.linkMapText from the crawler's live map, from a
 * finished run's map, or from the plain or compressed map file. findLinkingPages normalises the
 * address, finds its target number and scans the map text for lines that start with it;
 * findLinkTargets does the same over linkPairs with the page's source number. The remaining
 * functions turn those results into panel and window contents, captions, tab titles and a
 * selection position.
 */
#include "views/link_relations.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/error.h"
#include "url/url_encoding.h"
#include "sitedata/compressed_file.h"
#include "sitedata/data_files.h"
#include "sitedata/field_forms.h"
#include "sitedata/record_file.h"
#include "views/link_line_view.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDefaultMark = "[default]";

// Every line, the last included, gets a trailing '\n', so {"a","b"} becomes "a\nb\n" and the
// reserved size is exact.
std::string joinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines) size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// std::unique only drops adjacent duplicates, so the sort must come first; findLinkToSelection
// also relies on the sorted order to binary-search.
void sortUnique(std::vector<std::string>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Calls `f` with every line of `text`, without its line end.
template <typename F>
void forEachLine(std::string_view text, F&& f) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* stop = nl ? static_cast<const char*>(nl) : end;
        // A false return from f stops the walk; this is how findLinkingPages ends the scan at its
        // limit.
        if (!f(std::string_view(p, static_cast<std::size_t>(stop - p)))) return;
        // A final '\n' moves p to end, so no empty last line is reported; "a\n\nb" reports "a", ""
        // and "b".
        p = stop + 1;
    }
}

}  // namespace

std::string linkDataAddress(std::string_view address, bool cutFragment) {
    if (cutFragment) {
        if (const auto hash = address.find('#'); hash != std::string_view::npos) address = address.substr(0, hash);
    }
    if (const auto mark = address.find(kDefaultMark); mark != std::string_view::npos)
        address = address.substr(0, mark);
    return encodeAddress(address);
}

std::optional<LinkLookupFailure> prepareLinkMapText(SiteModel& model, bool crawlRunning,
                                                    const fs::path& dataFolder) {
    // During a crawl the map keeps changing, so the text is rebuilt on every call, even when it is
    // already non-empty.
    if (crawlRunning) {
        try {
            model.linkMapText = model.linkMap.sortedText();
        } catch (const std::bad_alloc&) {
            // Running out of memory while copying is reported as CopyFailed instead of escaping as
            // an exception.
            return LinkLookupFailure::CopyFailed;
        }
        return std::nullopt;
    }
    // Outside a crawl, a text prepared earlier is reused as it is.
    if (!model.linkMapText.empty()) return std::nullopt;
    if (!model.linkMap.empty()) {
        // A run's own map: its text replaces it (a resume reads it back).
        try {
            model.linkMapText = model.linkMap.sortedText();
        } catch (const std::bad_alloc&) {
            return LinkLookupFailure::CopyFailed;
        }
        // After the copy the map is emptied, so later calls stop at the non-empty text check
        // above.
        model.linkMap.clear();
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path plain = dataFolder / datafile::kLinks4;
    // The compressed file has the same name as the plain one with the extension ".cvz"; the plain
    // file is tried first.
    const fs::path packed = fs::path(plain).replace_extension(".cvz");
    try {
        // Passing ec makes a filesystem error count as "not a regular file" instead of throwing.
        if (fs::is_regular_file(plain, ec)) {
            model.linkMapText = joinLines(readWholeLines(plain));
            return std::nullopt;
        }
        if (fs::is_regular_file(packed, ec)) {
            model.linkMapText = joinLines(splitWholeLines(expandFile(packed)));
            return std::nullopt;
        }
    } catch (const std::bad_alloc&) {
        return LinkLookupFailure::CopyFailed;
    } catch (const Error&) {
        // unreadable counts as missing
    }
    // Reached when neither file exists or when reading one threw Error.
    return LinkLookupFailure::NoLinkData;
}

LinkFromResult findLinkingPages(const SiteModel& model, std::string_view address, const LinkFromOptions& options) {
    LinkFromResult r;
    r.address = linkDataAddress(address, options.cutFragment);
    // An address that was never a link target fails here, before any scan of the map.
    const auto target = model.linkTargets.indexOf(r.address);
    if (!target) {
        r.failure = LinkLookupFailure::NotInTargets;
        return r;
    }
    if (model.linkMapText.empty()) {
        r.failure = LinkLookupFailure::MapEmpty;
        return r;
    }
    // The target's number in the map's number format is the key; afterNumber only matches it at
    // the start of a line.
    const std::string key = formatLinkNumber(*target);
    try {
        forEachLine(model.linkMapText, [&](std::string_view raw) {
            const auto line = linkline::trim(raw);
            const auto rest = linkline::afterNumber(line, key);
            // Lines for other numbers are skipped; returning true keeps the scan going.
            if (!rest) return true;
            if (rest->form == linkline::Form::Inline) {
                // The inline form names the page itself and has no redirect mark.
                if (!rest->tail.empty()) r.pages.push_back({std::string(rest->tail), false});
            } else {
                const auto source = linkline::parseMapSource(rest->tail);
                // A source that cannot be parsed, or whose number lies outside linkSources, skips
                // the line instead of failing.
                if (!source || source->number >= model.linkSources.size()) return true;
                r.pages.push_back({model.linkSources[source->number], source->redirect});
            }
            // With limit 3 the callback returns false after the third page and the scan stops;
            // limit 0 never stops it.
            return options.limit == 0 || r.pages.size() < options.limit;
        });
    } catch (const std::bad_alloc&) {
        // Partial results are dropped, so a failed scan never returns a shortened list.
        r.pages.clear();
        r.failure = LinkLookupFailure::ScanError;
        return r;
    }
    // Only a scan that completed without matching any line ends here.
    if (r.pages.empty()) r.failure = LinkLookupFailure::NoOccurrence;
    return r;
}

bool linkMapIsInline(std::string_view mapText) {
    const auto nl = mapText.find('\n');
    // Without any '\n', nl is npos and substr takes the whole text as the first line.
    const auto first = linkline::trim(mapText.substr(0, nl));
    const auto number = linkline::hexRun(first);
    // The first line must begin with a non-empty number run followed directly by "===", the inline
    // form's separator. An index-form line such as "00000A^00002C" gives false.
    return number > 0 && first.substr(number, 3) == "===";
}

std::string linkFromPanelText(LinkLookupFailure failure) {
    switch (failure) {
        case LinkLookupFailure::CopyFailed: return std::string(kLinkErrorText);
        case LinkLookupFailure::NoLinkData: return "データが見つかりません：エラー 0x00000000";
        case LinkLookupFailure::NotInTargets: return "データが見つかりません：エラー 0x00000001";
        case LinkLookupFailure::MapEmpty: return "データが見つかりません：エラー 0x00000002";
        case LinkLookupFailure::ScanError: return "データが見つかりません：エラー 0x00000003";
        case LinkLookupFailure::NoOccurrence: return "データが見つかりません：エラー 0x00000004";
    }
    return {};
}

LinkFromPanelView linkFromPanelView(const LinkFromResult& result) {
    LinkFromPanelView v;
    // A failure gives one text entry and leaves addresses empty, so addresses is parallel to
    // entries only when found is true.
    if (result.failure) {
        v.entries.push_back(linkFromPanelText(*result.failure));
        v.redirect.push_back(false);
        return v;
    }
    v.found = true;
    for (const auto& page : result.pages) {
        v.entries.push_back(displayAddress(page.address));
        v.addresses.push_back(page.address);
        v.redirect.push_back(page.redirect);
    }
    return v;
}

LinkFromWindowView linkFromWindowView(const LinkFromResult& result) {
    LinkFromWindowView v;
    for (const auto& page : result.pages) {
        v.entries.push_back(displayAddress(page.address));
        v.redirect.push_back(page.redirect);
    }
    // Counted before the placeholder is added, so an empty result reads "0個のデータ" while entries
    // holds the single "（なし）".
    v.statusText = std::to_string(v.entries.size()) + "個のデータ";
    v.exportEnabled = !v.entries.empty();
    if (v.entries.empty()) {
        v.entries.emplace_back(kNoEntry);
        v.redirect.push_back(false);
    }
    return v;
}

LinkToLists findLinkTargets(const SiteModel& model, std::string_view pageAddress) {
    LinkToLists lists;
    // A page that is not a link source returns with known false and all lists empty.
    const auto source = model.linkSources.indexOf(pageAddress);
    if (!source) return lists;
    lists.known = true;
    const std::string key = formatLinkNumber(*source);
    for (std::size_t i = 0; i < model.linkPairs.size(); ++i) {
        const std::string line = model.linkPairs[i];
        const auto rest = linkline::afterNumber(linkline::trim(line), key);
        if (!rest) continue;
        const auto pair = linkline::parsePairTail(*rest);
        if (!pair) continue;
        // In the index form the pair names a target number, looked up in linkTargets with the
        // fragment appended; the inline form carries the address itself.
        if (rest->form == linkline::Form::Index) {
            if (pair->kind == linkline::Kind::InPage) {
                // A pair with an empty fragment adds nothing to the in-page list.
                if (!pair->fragment.empty()) lists.inPage.emplace_back(pair->fragment);
                continue;
            }
            // Target numbers past the end of linkTargets skip the line.
            if (pair->target >= model.linkTargets.size()) continue;
            std::string text = model.linkTargets[pair->target];
            text += pair->fragment;
            (pair->kind == linkline::Kind::Outer ? lists.outer : lists.resources).push_back(std::move(text));
        } else if (pair->kind == linkline::Kind::InPage) {
            if (!pair->fragment.empty()) lists.inPage.emplace_back(pair->fragment);
        } else {
            (pair->kind == linkline::Kind::Outer ? lists.outer : lists.resources).emplace_back(pair->address);
        }
    }
    // Sorted and deduplicated so that findLinkToSelection can binary-search each list.
    sortUnique(lists.outer);
    sortUnique(lists.resources);
    sortUnique(lists.inPage);
    return lists;
}

std::string linkToPanelCaption(LinkToList list, std::size_t count, std::optional<std::size_t> selected) {
    std::string text;
    switch (list) {
        case LinkToList::InPage: text = "ページ内リンク"; break;
        case LinkToList::Resources: text = "ページ内リソース"; break;
        case LinkToList::Outer: text = "ページ外リンク"; break;
    }
    text += " (";
    // Shown 1-based, and no selection shows 0: selected 1 of 3 gives "(2/3)", none gives "(0/3)".
    text += std::to_string(selected ? *selected + 1 : 0);
    text += '/';
    text += std::to_string(count);
    text += ')';
    return text;
}

std::vector<std::string> linkToPanelEntries(const std::vector<std::string>& list) {
    if (list.empty()) return {std::string(kNoEntry)};
    return list;
}

std::string linkToSourceTabTitle(const LinkToLists& lists, std::string_view pageAddress) {
    if (!lists.known || lists.empty()) return "ページソース";
    auto path = pageAddress.substr(0, pageAddress.find_first_of("?#"));
    path = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    if (path.size() >= 4) {
        std::string tail(path.substr(path.size() - 4));
        // Only ASCII A to Z are lowered, so ".CSS" and ".Css" both match ".css".
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        if (tail == ".css") return "スタイルシート";
    }
    return "ソース + リンク先一覧";
}

std::optional<LinkToSelection> findLinkToSelection(const LinkToLists& lists, std::string_view address) {
    const std::pair<LinkToList, const std::vector<std::string>*> order[] = {
        {LinkToList::Outer, &lists.outer}, {LinkToList::InPage, &lists.inPage}, {LinkToList::Resources, &lists.resources}};
    // This order decides which list wins for an address found in more than one; lower_bound relies
    // on the sorted lists that findLinkTargets leaves.
    for (const auto& [which, list] : order) {
        const auto it = std::lower_bound(list->begin(), list->end(), address);
        if (it != list->end() && *it == address)
            return LinkToSelection{which, static_cast<std::size_t>(it - list->begin())};
    }
    return std::nullopt;
}

}  // namespace corvane
