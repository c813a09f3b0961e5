/*
 * Cuts out the parts of a page body that the link scans must not see, in up to three passes: base
 * elements, then script contents when asked, then comments.
 */
#include "html/html_prepare.h"

#include "html/html_text_index.h"

namespace corvane {
namespace {

// Removes every run from `open` through the next `close`; an unclosed run
// drops the rest of the text.
std::string removeRuns(std::string_view text, std::string_view open, std::string_view close) {
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // Each search restarts after the previous close, so runs never overlap, and the close is
    // sought only after the open: "<!-->" does not close itself.
    for (size_t p = findNoCase(text, open); p != kNoPos; p = findNoCase(text, open, from)) {
        out.append(text.substr(from, p - from));
        size_t end = findNoCase(text, close, p + open.size());
        if (end == kNoPos) return out;
        from = end + close.size();
    }
    out.append(text.substr(from));
    return out;
}

std::string removeScriptContents(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // Only what lies between a script's opening tag and its closing tag goes; both tags stay,
    // since `from` is set to the start of "</script>".
    for (size_t p = findNoCase(text, "<script"); p != kNoPos; p = findNoCase(text, "<script", from)) {
        size_t gt = text.find('>', p);
        if (gt == kNoPos) {
            out.append(text.substr(from, p - from));
            return out;
        }
        out.append(text.substr(from, gt + 1 - from));
        size_t close = findNoCase(text, "</script>", gt + 1);
        if (close == kNoPos) return out;
        from = close;
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace

std::string prepareText(std::string_view body, bool neglectOnEvents) {
    std::string text = removeRuns(body, "<base", ">");
    // Comments go last, so a "<!--" inside removed script contents cannot swallow text beyond the
    // script.
    if (neglectOnEvents) text = removeScriptContents(text);
    return removeRuns(text, "<!--", "-->");
}

}  // namespace corvane
