#include "sitedata/link_recorder.h"

#include <algorithm>

namespace corvane {

bool LinkRecorder::see(std::size_t number, std::string_view address) {
    if (number >= seenOn_.size()) seenOn_.resize(std::max(number + 1, seenOn_.size() * 2), 0);
    if (seenOn_[number] == page_) return false;
    seenOn_[number] = page_;
    // The page itself counts as seen from the start.
    return address != pageAddress_;
}

void LinkRecorder::beginPage(std::string_view pageAddress) {
    if (++page_ == 0) {
        // After 4 billion pages the stamps start again from a clean slate.
        std::fill(seenOn_.begin(), seenOn_.end(), 0);
        page_ = 1;
    }
    pageAddress_.assign(pageAddress);
}

std::size_t LinkRecorder::sourceNumber(std::string_view address) {
    // A page asks for its own number once per link: the last answer is
    // checked against the list rather than looked up again.
    if (lastSource_ < model_.linkSources.size() && model_.linkSources[lastSource_] == address) return lastSource_;
    bool added = false;
    const std::size_t n = model_.linkSources.findOrAppend(std::string(address), &added);
    if (added) files_.addLinkSource(address);
    lastSource_ = n;
    return n;
}

std::size_t LinkRecorder::targetNumber(std::string_view address, std::size_t referrer) {
    bool added = false;
    const std::size_t n = model_.linkTargetNumber(address, referrer, &added);
    if (added) files_.addLinkTarget(address);
    return n;
}

void LinkRecorder::addPair(const LinkPairLine& line) {
    files_.addLinkPair(line.format());
    model_.linkPairs.append(line);
}

void LinkRecorder::addMap(const LinkMapLine& line) {
    files_.addLinkMap(line.format());
    model_.linkMap.insert(line);
}

bool LinkRecorder::recordLink(std::string_view page, LinkKind kind, std::string_view target,
                              std::string_view fragment) {
    const std::size_t source = sourceNumber(page);
    const std::size_t number = targetNumber(target, source);
    lastTarget_ = number;
    addPair({source, kind, number, std::string(fragment)});
    if (!see(number, target)) return false;
    addMap({number, source, false});
    return true;
}

bool LinkRecorder::recordRedirect(std::string_view source, std::string_view target) {
    // The referrer is always the source itself: numbered first, its number is kept.
    const std::size_t from = sourceNumber(source);
    const std::size_t to = targetNumber(target, from);
    addPair({from, LinkKind::Navigation, to, {}});
    addMap({to, from, true});
    return see(to, target);
}

void LinkRecorder::recordStyleReference(std::string_view sheet, std::string_view target,
                                        std::string_view fragment) {
    const std::size_t source = sourceNumber(sheet);
    const std::size_t number = targetNumber(target, source);
    addPair({source, LinkKind::Embedded, number, std::string(fragment)});
    addMap({number, source, false});
}

void LinkRecorder::recordMail(std::string_view page, std::string_view value) {
    const MailLink link{sourceNumber(page), std::string(value)};
    files_.addMailLink(link);
    model_.mailLinks.push_back(link.text());
}

}  // namespace corvane
