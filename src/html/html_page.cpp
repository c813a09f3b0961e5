/*
 * Turns a fetched body into UTF-8 text with its charset code, title, description, keywords and H1
 * text, and separately reads an analysed text's base address and link candidates.
 */
#include "html/html_page.h"

#include "html/html_charset.h"
#include "html/html_link_candidates.h"
#include "html/html_metadata.h"
#include "html/html_prepare.h"

namespace corvane {

PageAnalysis analyzePage(std::string_view contentType, std::string_view rawBody) {
    PageAnalysis a;
    ConvertedBody body = convertPageBody(contentType, rawBody);
    a.charsetCode = body.code;
    a.text = std::move(body.text);
    a.title = pageTitle(a.text);
    a.description = metaDescription(a.text);
    a.keywords = metaKeywords(a.text);
    a.h1 = h1Text(a.text);
    return a;
}

PageLinks pageLinks(std::string_view text, bool neglectOnEvents) {
    PageLinks links;
    // Read from the unprepared text, because prepareText strips base elements before the candidate
    // scan.
    links.base = baseAddress(text, neglectOnEvents);
    links.candidates = linkCandidates(prepareText(text, neglectOnEvents), neglectOnEvents);
    return links;
}

}  // namespace corvane
