/*
 * Turns the links of an analysed page and the references of a style sheet into crawl work. Each
 * page link is first recorded in links_. The facts of its target then send it to the queue, to
 * resource handling, or to the external list. A new external row goes to the model, the observer
 * and the data files. addError and iconIndex keep errors and icon keys unique in the same three
 * places. targetFacts_, indexed by the number links_ gives each target, caches whether the target
 * is inside the site and whether it needs no further work.
 */
#include "common/ascii.h"
#include "crawl/crawl_run.h"
#include "html/css_references.h"
#include "html/html_entities.h"
#include "url/link_class.h"
#include "url/site_scope.h"
#include "url/url_filters.h"
#include "url/url_resolve.h"
#include "sitedata/error_record.h"
#include "sitedata/external_link_record.h"

namespace corvane {

std::optional<CandidateLink> CrawlRun::candidateLink(const PageContext& page, const LinkCandidate& candidate) {
    return resolveCandidate(page.address, page.base, candidate, linkSettings());
}

LinkSettings CrawlRun::linkSettings() {
    const CrawlSettings& s = settings();
    return {s.getQuery, s.neglectOnEvents, s.localIndex};
}

void CrawlRun::processCandidate(const PageContext& page, const LinkCandidate& candidate) {
    if (const auto link = candidateLink(page, candidate)) takeLink(page, *link);
}

void CrawlRun::takeLink(const PageContext& page, const CandidateLink& candidate) {
    if (candidate.mail) {
        links_->recordMail(page.address, candidate.link.address);
        return;
    }
    const PageLink& link = candidate.link;
    const LinkKind kind = candidate.kind;
    // A false return from recordLink ends all work on this link here.
    if (!links_->recordLink(page.address, kind, link.address, link.fragment)) return;

    const CrawlSettings& s = settings();
    // The number is the one recordLink just gave the target, so the facts vector is grown to reach
    // it.
    const std::size_t number = links_->lastTargetNumber();
    if (number >= targetFacts_.size()) targetFacts_.resize(number + 1);
    TargetFacts& facts = targetFacts_[number];
    // The start folder and keywords stay for the run; these two may change.
    const std::uint8_t scope = 1 | (s.includeHostname ? 2 : 0) | (s.getKeyword ? 4 : 0);
    if (facts.scope != scope) {
        facts.inSite = isInsideSite(s, link.address);
        facts.scope = scope;
        facts.settled = false;
    }
    // Most links of a site lead to pages met long before.
    if (facts.settled) return;
    const bool inSite = facts.inSite;
    const bool embedded = s.includePageResources && kind == LinkKind::Embedded;
    if (inSite || embedded) {
        // The class is computed once per target and reused at its later occurrences.
        if (!facts.addressClass) facts.addressClass = classifyAddress(link.address);
        // The facts may move when the list grows: indexed again.
        const bool settled = takeTarget(link.address, inSite, page.address, facts.addressClass);
        targetFacts_[number].settled = settled;
        return;
    }
    // The address is marked checked before its row is added, so a later link to it skips this step
    // even when the exclusion kept it off the list.
    if (!model_.checked.contains(link.address)) {
        markChecked(link.address);
        externalLink(link.address);
    }
    targetFacts_[number].settled = true;
}

bool CrawlRun::takeTarget(const std::string& address, bool inSite, const std::string& referrer,
                          std::optional<LinkClass> addressClass) {
    // A filtered address returns false, so its facts stay unsettled and the filter is tried again
    // at the target's next occurrence.
    if (inSite && pageFiltersReject(settings(), address)) return false;
    // A known address wins over any class passed in, so a target already dealt with is never
    // queued twice.
    const LinkClass linkClass = known(address) ? LinkClass::Known
                                : addressClass ? *addressClass
                                               : classifyAddress(address);
    switch (linkClass) {
        case LinkClass::Page:
            // A page outside the site is not queued and stays unsettled.
            if (!inSite) return false;
            enqueue(address);
            return true;
        case LinkClass::Resource:
            // Listed or tried now: a later call returns at once.
            processResource(address, referrer);
            return true;
        case LinkClass::Known:
            return true;
    }
    // Reached only by a class value that the switch does not list.
    return false;
}

void CrawlRun::processStyleReferences(const std::string& sheet, const std::string& referrer, std::string_view text) {
    for (const std::string& reference : styleSheetReferences(text, settings().neglectOnEvents)) {
        const auto resolved = resolveAddress(sheet, reference);
        if (!resolved) continue;
        const std::string cleaned = cleanUpAddress(*resolved, settings().localIndex);
        if (cleaned.empty()) continue;
        // Encoded and without its fragment, as every other link target.
        const PageLink link = pageLinkForm(cleaned);
        if (link.address.empty()) continue;

        const CrawlSettings& s = settings();
        // When page resources are included, a reference outside the site is still treated as a
        // resource rather than an external link.
        if (isInsideSite(s, link.address) || s.includePageResources) {
            if (pageFiltersReject(s, link.address)) continue;
            processResource(link.address, referrer);
        } else if (!model_.checked.contains(link.address)) {
            markChecked(link.address);
            // A reference rejected by the exclusion is recorded in no reference list; an outside
            // address that was checked earlier is still recorded.
            if (!externalLink(link.address)) continue;
        }
        links_->recordStyleReference(sheet, link.address, link.fragment);
    }
}

bool CrawlRun::externalLink(const std::string& address) {
    if (outerExclusionRejects(settings(), address)) return false;
    ExternalLink row;
    row.address = address;
    row.status = row.date = row.size = row.type = std::string(kUnchecked);
    row.icon = kExternalLinkDefaultIcon;
    model_.externalLinks.push_back(row);
    const std::size_t index = model_.externalLinks.size() - 1;
    observer_.externalLinkAdded(index, row);
    files_->addExternalLink(ExternalLinkRecord::unchecked(address));
    showCount(CountedList::ExternalLinks, model_.externalLinks.size());
    // checkerWoken_ lets the checker be woken at most once per run.
    if (job_.checkExternalLinks && !checkerWoken_) {
        checkerWoken_ = true;
        observer_.wakeExternalLinkChecker();
    }
    return true;
}

void CrawlRun::addError(const std::string& address, const std::string& message, const std::string& referrer) {
    // The key joins address and message with a NUL. The same address with two messages gives two
    // rows, but a repeat of both is dropped.
    if (!errorKeys_.insert(address + '\0' + message).second) return;
    model_.errors.push_back(CrawlError{address, message, referrer});
    const std::size_t row = model_.errors.size() - 1;
    observer_.errorAdded(row, model_.errors[row]);
    showCount(CountedList::Errors, model_.errors.size());
    files_->addError(ErrorRecord{address, message, referrer});
}

std::size_t CrawlRun::iconIndex(const std::string& key, const std::string& picture) {
    bool added = false;
    // Only a key that findOrAppend reports as new is written out and announced, and an empty
    // picture is not stored.
    const std::size_t index = model_.iconNames.findOrAppend(key, &added);
    if (added) {
        files_->addIconKey(key);
        if (!picture.empty()) job_.iconPictures[key] = picture;
        observer_.iconAdded(index, key, picture);
    }
    return index;
}

}  // namespace corvane
