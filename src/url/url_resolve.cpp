/*
 * Turns a link into the address the crawler records. resolveAddress joins link and base by RFC
 * 3986 reference resolution. Its result is cleaned by cleanUpInPlace, which turns a local result
 * back into a plain path and undoes entity-escaped ampersands. pageLinkForm then splits off the
 * fragment of a cleaned address and encodes the rest. Parsing yields string_views into the input
 * text, so a Reference is valid only while that text lives. The base's parse comes through a
 * thread-local KeptParse and the merged path uses a thread-local buffer, so each thread has its
 * own.
 */
#include "url/url_resolve.h"

#include "common/ascii.h"
#include "common/char_set.h"
#include "common/kept_parse.h"
#include "common/utf8.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"

namespace corvane {
namespace {

constexpr std::string_view kSlash = "/";
constexpr CharSet kAuthorityEnd("/?#");
constexpr CharSet kPathEnd("?#");
constexpr CharSet kQueryEnd("#");

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives the string's size when no character of the set follows, so callers can cut substrings
// without an npos test.
size_t findOr(std::string_view s, const CharSet& chars, size_t from) {
    size_t p = chars.findIn(s, from);
    return p == std::string_view::npos ? s.size() : p;
}

// The five components of RFC 3986, section 3.
struct Reference {
    std::string_view scheme, authority, path, query, fragment;
    bool hasScheme = false, hasAuthority = false, hasQuery = false, hasFragment = false;
};

Reference parse(std::string_view s) {
    Reference r;
    size_t i = 0;
    // A scheme needs a letter first, then letters, digits, "+", "-" or "." up to ":". So "./a:b"
    // or "1x:y" have none and parse as a path.
    if (!s.empty() && isAlpha(s[0])) {
        size_t j = 1;
        while (j < s.size() && (isAlpha(s[j]) || isDigit(s[j]) || s[j] == '+' || s[j] == '-' || s[j] == '.')) ++j;
        if (j < s.size() && s[j] == ':') {
            r.scheme = s.substr(0, j);
            r.hasScheme = true;
            i = j + 1;
        }
    }
    // An authority is recognised only right after the scheme or at the start: "//h/p" gives
    // authority "h" and path "/p".
    if (s.substr(i).starts_with("//")) {
        size_t end = findOr(s, kAuthorityEnd, i + 2);
        r.authority = s.substr(i + 2, end - i - 2);
        r.hasAuthority = true;
        i = end;
    }
    size_t end = findOr(s, kPathEnd, i);
    r.path = s.substr(i, end - i);
    i = end;
    if (i < s.size() && s[i] == '?') {
        end = findOr(s, kQueryEnd, i);
        r.query = s.substr(i + 1, end - i - 1);
        r.hasQuery = true;
        i = end;
    }
    if (i < s.size() && s[i] == '#') {
        r.fragment = s.substr(i + 1);
        r.hasFragment = true;
    }
    return r;
}

void dropLastSegment(std::string& out, size_t pathStart) {
    size_t p = out.rfind('/');
    out.resize(p == std::string::npos || p < pathStart ? pathStart : p);
}

// RFC 3986, section 5.2.4, appending to `out`.
void appendWithoutDotSegments(std::string& out, std::string_view in) {
    // out already holds scheme and authority, so the path written here starts after them.
    const size_t pathStart = out.size();
    while (!in.empty()) {
        // Most segments are plain names: none of the dot rules applies.
        if (in[0] != '.' && (in[0] != '/' || in.size() == 1 || in[1] != '.')) {
            size_t next = in.find('/', 1);
            if (next == std::string_view::npos) next = in.size();
            out.append(in.substr(0, next));
            in.remove_prefix(next);
            continue;
        }
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./")) {
            in.remove_prefix(2);
        } else if (in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = kSlash;
        } else if (in.starts_with("/../")) {
            // With out "/a/b" and in "/../c", in becomes "/c" and out "/a", which gives "/a/c".
            in.remove_prefix(3);
            dropLastSegment(out, pathStart);
        } else if (in == "/..") {
            in = kSlash;
            dropLastSegment(out, pathStart);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            // Reached by segments that start with a dot but are no dot-segments, such as ".hidden"
            // or "/..x"; they are copied like plain names.
            size_t next = in.find('/', 1);
            if (next == std::string_view::npos) next = in.size();
            out.append(in.substr(0, next));
            in.remove_prefix(next);
        }
    }
}

// One left-to-right pass over non-overlapping occurrences. Replaced text is not searched again, so
// "&amp;amp;" becomes "&amp;".
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    size_t p = s.find(from);
    if (p == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    size_t last = 0;
    for (; p != std::string::npos; p = s.find(from, last)) {
        out.append(s, last, p - last);
        out.append(to);
        last = p + from.size();
    }
    out.append(s, last, std::string::npos);
    s.swap(out);
}

// Every "../", also those that a removal joins (".....//" holds a new one
// after one pass): drop the three bytes whenever the text written so far
// ends in "../".
void removeParentSteps(std::string& a) {
    if (a.find("../") == std::string::npos) return;
    size_t w = 0;
    for (size_t r = 0; r < a.size(); ++r) {
        a[w++] = a[r];
        // Removes only the "../" bytes, not the segment before them: "a/../b" becomes "a/b".
        if (w >= 3 && a[w - 1] == '/' && a[w - 2] == '.' && a[w - 3] == '.') w -= 3;
    }
    a.resize(w);
}

void collapseInPlace(std::string& a) {
    size_t p = a.find("://");
    // Left unchanged when there is no "://", no "//" after it, or a second "://", so an embedded
    // address keeps its own slashes.
    if (p == std::string::npos || a.find("//", p + 3) == std::string::npos || a.find("://", p + 3) != std::string::npos)
        return;
    size_t w = p + 3;
    for (size_t r = p + 3; r < a.size(); ++r) {
        if (a[r] == '/' && w > p + 3 && a[w - 1] == '/') continue;
        a[w++] = a[r];
    }
    a.resize(w);
}

void defaultDocumentInPlace(std::string& a, std::string_view localIndex) {
    // Only a local path that ends at a separator, before any fragment and with no query, has an
    // empty file name and gets the index name.
    if (!isLocalPath(a) || !fileName(a).empty()) return;
    // Before a fragment, so "/site/#top" names /site/index.html#top.
    size_t hash = a.find('#');
    a.insert(hash == std::string::npos ? a.size() : hash, localIndex);
}

}  // namespace

std::optional<std::string> resolveAddress(std::string_view base, std::string_view link) {
    std::string localBase;
    if (isLocalPath(base)) {
        localBase.reserve(base.size() + 7);
        localBase.append("file://").append(base);
        base = localBase;
    }
    thread_local KeptParse<Reference> keptBase;
    const Reference& b = keptBase.get(base, parse);
    Reference r = parse(link);
    // A link that repeats the base's scheme without "//" is relative (RFC
    // 3986, section 5.2.2, the non-strict reading that browsers follow).
    if (r.hasScheme && b.hasScheme && equalsNoCase(r.scheme, b.scheme)) r.hasScheme = false;
    if (!r.hasScheme && !b.hasScheme) return std::nullopt;

    std::string out;
    out.reserve(base.size() + link.size() + 8);
    const Reference& s = r.hasScheme ? r : b;
    // Only the scheme is lower-cased; authority and path keep their case.
    for (char c : s.scheme) out += asciiLower(c);
    out += ':';

    // A link with its own scheme or authority takes nothing from the base beyond the scheme.
    if (r.hasScheme || r.hasAuthority) {
        if (r.hasAuthority) out.append("//").append(r.authority);
        appendWithoutDotSegments(out, r.path);
        if (r.hasQuery) out.append("?").append(r.query);
    } else {
        if (b.hasAuthority) out.append("//").append(b.authority);
        // An empty link path keeps the base path without dot removal, and keeps the base query
        // unless the link has its own.
        if (r.path.empty()) {
            out.append(b.path);
            if (r.hasQuery) out.append("?").append(r.query);
            else if (b.hasQuery) out.append("?").append(b.query);
        } else {
            if (r.path.front() == '/') {
                appendWithoutDotSegments(out, r.path);
            } else {
                thread_local std::string merged;
                merged.clear();
                if (b.hasAuthority && b.path.empty()) {
                    merged += '/';
                } else {
                    size_t slash = b.path.rfind('/');
                    if (slash != std::string_view::npos) merged.append(b.path.substr(0, slash + 1));
                }
                merged.append(r.path);
                appendWithoutDotSegments(out, merged);
            }
            if (r.hasQuery) out.append("?").append(r.query);
        }
    }
    // The fragment comes only from the link, never from the base.
    if (r.hasFragment) out.append("#").append(r.fragment);
    // The limit applies to the finished text, fragment included.
    if (cp932Length(out) > kMaxResolvedLength) return std::nullopt;
    return out;
}

std::string withDefaultDocument(std::string_view address, std::string_view localIndex) {
    std::string a(address);
    defaultDocumentInPlace(a, localIndex);
    return a;
}

std::string collapseSlashes(std::string_view address) {
    std::string a(address);
    collapseInPlace(a);
    return a;
}

void cleanUpInPlace(std::string& a, std::string_view localIndex) {
    if (a.starts_with("file://")) a.erase(0, 7);
    // Only "&amp;" and "&#38;" are undone; text without "&" skips both passes.
    if (a.find('&') != std::string::npos) {
        replaceAll(a, "&amp;", "&");
        replaceAll(a, "&#38;", "&");
    }
    defaultDocumentInPlace(a, localIndex);
    collapseInPlace(a);
}

std::string cleanUpAddress(std::string_view resolved, std::string_view localIndex) {
    std::string a(resolved);
    cleanUpInPlace(a, localIndex);
    return a;
}

PageLink pageLinkForm(std::string_view cleaned) {
    // The search starts at 1, so a "#" as first character stays in the address; hash is therefore
    // at least 1 when hash - 1 is read. A "#" right after "&", as in "&#38;", is not taken as a
    // fragment.
    size_t hash = cleaned.find('#', 1);
    while (hash != std::string_view::npos && cleaned[hash - 1] == '&') hash = cleaned.find('#', hash + 1);
    PageLink link;
    if (hash != std::string_view::npos) link.fragment = cleaned.substr(hash);
    link.address = encodeAddress(cleaned.substr(0, hash));
    // Parent steps are removed from the encoded text; the fragment is neither encoded nor changed.
    removeParentSteps(link.address);
    return link;
}

}  // namespace corvane
