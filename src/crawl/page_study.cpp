/*
 * Turns a fetched page into resolved link candidates without recording anything. studyPage
 * analyses the body, takes the base address from the raw text, prepares the text, extracts
 * candidates and resolves each one through resolveCandidate. It keeps one optional result per
 * candidate and a resourceLike flag at the same index. The result depends only on its
 * PageStudyInput, so a study made elsewhere can later be matched by comparing inputs.
 */
#include "crawl/page_study.h"

#include "common/ascii.h"
#include "crawl/crawl_run.h"
#include "html/html_entities.h"
#include "html/html_link_candidates.h"
#include "html/html_metadata.h"
#include "html/html_prepare.h"
#include "url/link_class.h"

namespace corvane {
namespace {

// Fragment-only values are in-page links. The href and action attributes navigate. linksrc
// navigates unless the target's type extension is .css or .ico. Every other attribute counts as
// embedded.
LinkKind kindOf(std::string_view value, std::string_view attribute) {
    if (!value.empty() && value.front() == '#') return LinkKind::InPage;
    if (attribute == "href" || attribute == "action") return LinkKind::Navigation;
    if (attribute == "linksrc") {
        const std::string ext = typeExtensionOfAddress(value);
        return ext == ".css" || ext == ".ico" ? LinkKind::Embedded : LinkKind::Navigation;
    }
    return LinkKind::Embedded;
}

// Strips at most one trailing double quote, then one trailing single quote, then one leading
// single quote. A leading double quote is left in place.
void trimQuotes(std::string& v) {
    if (!v.empty() && v.back() == '"') v.pop_back();
    if (!v.empty() && v.back() == '\'') v.pop_back();
    if (!v.empty() && v.front() == '\'') v.erase(0, 1);
}

}  // namespace

std::optional<CandidateLink> resolveCandidate(const std::string& page, const std::string& base,
                                              const LinkCandidate& candidate, const LinkSettings& settings) {
    // This test runs on the raw value, before numeric references are decoded. "javascript:" is
    // matched anywhere in the value, in any case.
    if (candidate.value.empty() || containsNoCase(candidate.value, "javascript:")) return std::nullopt;
    std::string value = decodeNumericReferences(candidate.value);

    // A value that starts with "mailto", in any case, becomes a mail link exactly as written. It
    // skips the query and "url=" rules and is never resolved.
    if (value.size() >= 6 && equalsNoCase(std::string_view(value).substr(0, 6), "mailto")) {
        CandidateLink mail;
        mail.mail = true;
        mail.link.address = std::move(value);
        return mail;
    }
    // With getQuery off, any value that holds a '?' is dropped, not resolved.
    if (!settings.getQuery && value.find('?') != std::string::npos) return std::nullopt;
    // The lowered copy only finds the position; the erase works on the original, so case is kept.
    // For example, "5; URL=Next.html" leaves "Next.html". A content value with no "url=" gives no
    // link.
    if (candidate.attribute == "content") {
        const std::string lower = asciiLowerCopy(value);
        const auto at = lower.find("url=");
        if (at == std::string::npos) return std::nullopt;
        value.erase(0, at + 4);
    }
    // The kind is judged before quotes are trimmed, on the value after any "url=" cut.
    const LinkKind kind = kindOf(value, candidate.attribute);
    trimQuotes(value);

    // When the page has a base element address, that address is the base for resolving instead of
    // the page.
    const auto resolved = resolveAddress(base.empty() ? page : base, value);
    if (!resolved) return std::nullopt;
    // A failed resolution, an empty cleaned address or an empty page-link form each give no link.
    const std::string cleaned = cleanUpAddress(*resolved, settings.localIndex);
    if (cleaned.empty()) return std::nullopt;
    CandidateLink out;
    out.kind = kind;
    out.link = pageLinkForm(cleaned);
    if (out.link.address.empty()) return std::nullopt;
    return out;
}

bool bodyMayBePage(std::string_view contentType) {
    return containsNoCase(contentType, "html") || contentType == "??";
}

std::string settledContentType(std::string contentType, std::string_view body) {
    if (contentType == "??" && containsNoCase(body, "<html")) return "text/html";
    return contentType;
}

bool isResourceLike(std::string_view address) {
    return address.rfind("http", 0) == 0 && classifyAddress(address) != LinkClass::Page;
}

std::string analysedPageAddress(const std::string& requested, const std::string& finalAddress,
                                std::string_view localIndex) {
    const bool slashForm = finalAddress == requested + "/";
    return withDefaultDocument(slashForm ? finalAddress : requested, localIndex);
}

PageStudy studyPage(PageStudyInput input) {
    PageStudy study;
    study.analysis = analyzePage(input.type, input.bytes);
    const LinkSettings& s = input.settings;
    study.page = analysedPageAddress(input.requested, input.finalAddress, s.localIndex);
    study.base = baseAddress(study.analysis.text, s.neglectOnEvents);
    // The base is read from the raw text before preparation. Only the prepared copy is scanned
    // after that, so the analysis text is released to keep a waiting study small.
    const std::string prepared = prepareText(study.analysis.text, s.neglectOnEvents);
    study.analysis.text.clear();
    study.analysis.text.shrink_to_fit();
    study.candidates = linkCandidates(prepared, s.neglectOnEvents);
    study.links.reserve(study.candidates.size());
    study.resourceLike.reserve(study.candidates.size());
    // links and resourceLike grow in step with candidates, so index i in each refers to the same
    // candidate.
    for (const LinkCandidate& candidate : study.candidates) {
        try {
            study.links.push_back(resolveCandidate(study.page, study.base, candidate, s));
        } catch (const std::exception&) {
            // The empty slot keeps the three vectors aligned.
            study.links.emplace_back();  // a bad link loses only itself
        }
        const auto& link = study.links.back();
        study.resourceLike.push_back(link && !link->mail && isResourceLike(link->link.address));
    }
    // s refers into input.settings, so input may only be moved after the loop's last use of s.
    study.input = std::move(input);
    return study;
}

}  // namespace corvane
