/*
 * Keeps Links3 and Links4 lines in memory as packed 64-bit numbers when the numbers alone would
 * print the same text again, and as text otherwise. LinkPairList appends in arrival order, and a
 * text line is held in PackedTexts behind a kind-3 entry that points to it. LinkMapList gathers
 * packed and text lines unsorted and marks itself dirty on each insert. It sorts and de-duplicates
 * both before any read, then merges them in text order. Each member, copy, move and the destructor
 * first waits on a sort started by sortAhead.
 */
#include "sitedata/link_line_lists.h"

#include <algorithm>

#include "sitedata/field_forms.h"

namespace corvane {
namespace {

constexpr std::uint64_t kTargetBits = 30;
constexpr std::uint64_t kTargetMask = (std::uint64_t{1} << kTargetBits) - 1;
constexpr std::uint64_t kTextKind = 3;
// A kind's index in this array is its two-bit code in a packed pair, which leaves code 3 free to
// mark a text line.
constexpr LinkKind kKinds[] = {LinkKind::Navigation, LinkKind::Embedded, LinkKind::InPage};

// Any value outside the array gets kTextKind, and packPair refuses it.
int kindCode(LinkKind kind) {
    for (int i = 0; i < 3; ++i)
        if (kKinds[i] == kind) return i;
    return static_cast<int>(kTextKind);
}

// A line packs only with no fragment, a target within 30 bits and a source within 32. For example,
// source 5, Embedded, target 7 packs as (5 << 32) | (1 << 30) | 7.
std::optional<std::uint64_t> packPair(const LinkPairLine& line) {
    const int kind = kindCode(line.kind);
    if (!line.fragment.empty() || kind == static_cast<int>(kTextKind) || line.target > kTargetMask ||
        line.source > UINT32_MAX)
        return std::nullopt;
    return (std::uint64_t{line.source} << 32) | (std::uint64_t(kind) << kTargetBits) | line.target;
}

LinkPairLine unpackPair(std::uint64_t e) {
    return {static_cast<std::size_t>(e >> 32), kKinds[(e >> kTargetBits) & 3], static_cast<std::size_t>(e & kTargetMask),
            {}};
}

std::optional<std::uint64_t> packMap(const LinkMapLine& line) {
    // The source keeps 31 bits because bit 0 holds the redirect flag.
    if (line.target > UINT32_MAX || line.source > (UINT32_MAX >> 1)) return std::nullopt;
    return (std::uint64_t{line.target} << 32) | (std::uint64_t{line.source} << 1) | (line.redirect ? 1 : 0);
}

LinkMapLine unpackMap(std::uint64_t e) {
    return {static_cast<std::size_t>(e >> 32), static_cast<std::size_t>((e >> 1) & (UINT32_MAX >> 1)), (e & 1) != 0};
}

// Numbers of six digits or fewer print at one width, so the packed value
// orders like the text; a longer one needs the texts compared.
bool packedOrderIsTextOrder(const std::vector<std::uint64_t>& entries) {
    // Upper-case hexadecimal digits sort after numerals in ASCII, and a redirect mark only makes a
    // line longer, so target, then source, then the redirect bit compare as the texts do.
    constexpr std::uint64_t kSix = std::uint64_t{1} << 24;
    return std::all_of(entries.begin(), entries.end(),
                       [](std::uint64_t e) { return (e >> 32) < kSix && ((e >> 1) & (UINT32_MAX >> 1)) < kSix; });
}

// True when `digits` (hexadecimal) are what appendLinkNumber prints for
// their value: six or more, upper case, no zero ahead of a seventh.
bool printsBack(std::string_view digits) {
    // Fewer than six digits, a leading zero on a longer run, or any lower-case digit would print
    // differently, so such a line stays as text.
    if (digits.size() < 6 || (digits.size() > 6 && digits[0] == '0')) return false;
    return std::none_of(digits.begin(), digits.end(), [](char c) { return c >= 'a' && c <= 'f'; });
}

// The line is the format() of what it parses to: its two numbers print back.
bool pairLinePrintsBack(std::string_view line) {
    // The kind mark follows '^', so the target digits start two characters after it.
    const std::size_t mark = line.find('^');
    return mark != std::string_view::npos && line.size() > mark + 2 && printsBack(line.substr(0, mark)) &&
           printsBack(line.substr(mark + 2));
}

bool mapLinePrintsBack(std::string_view line, bool redirect) {
    if (redirect) line.remove_suffix(kRedirectMark.size());
    const std::size_t mark = line.find('^');
    return mark != std::string_view::npos && printsBack(line.substr(0, mark)) && printsBack(line.substr(mark + 1));
}

}  // namespace

std::string LinkPairList::operator[](std::size_t i) const {
    const std::uint64_t e = entries_[i];
    // A kind-3 entry holds in its high half the index of its text in others_, not a source number.
    if (((e >> kTargetBits) & 3) == kTextKind) return std::string(others_[e >> 32]);
    return unpackPair(e).format();
}

void LinkPairList::append(const LinkPairLine& line) {
    if (auto packed = packPair(line)) {
        entries_.push_back(*packed);
        return;
    }
    const std::string text = line.format();
    entries_.push_back((std::uint64_t{others_.append(text)} << 32) | (kTextKind << kTargetBits));
}

std::optional<LinkPairLine> LinkPairList::append(std::string_view line) {
    // Packed only when the numbers print back as the same text.
    auto parsed = parseLinkPairLine(line);
    if (parsed && parsed->fragment.empty()) {
        if (auto packed = packPair(*parsed); packed && pairLinePrintsBack(line)) {
            entries_.push_back(*packed);
            return parsed;
        }
    }
    // A line that fails to parse, or has a fragment, or does not print back, is kept verbatim, and
    // the parse result is still returned.
    entries_.push_back((std::uint64_t{others_.append(line)} << 32) | (kTextKind << kTargetBits));
    return parsed;
}

std::vector<std::string> LinkPairList::toVector() const {
    std::vector<std::string> lines;
    lines.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) lines.push_back((*this)[i]);
    return lines;
}

LinkMapList& LinkMapList::operator=(const LinkMapList& other) {
    if (this == &other) return *this;
    // A sort ahead on either list may still be writing its vectors, so both are waited on before
    // anything is copied.
    other.settle();
    settle();
    entries_ = other.entries_;
    others_ = other.others_;
    dirty_ = other.dirty_;
    return *this;
}

LinkMapList& LinkMapList::operator=(LinkMapList&& other) noexcept {
    if (this == &other) return *this;
    other.settle();
    settle();
    entries_ = std::move(other.entries_);
    others_ = std::move(other.others_);
    dirty_ = other.dirty_;
    // The moved-from list is left empty and clean, so using or destroying it later sorts nothing.
    other.entries_.clear();
    other.others_.clear();
    other.dirty_ = false;
    return *this;
}

void LinkMapList::insert(const LinkMapLine& line) {
    // Waits for a running sort before touching entries_; each insert leaves the list unsorted
    // until the next read.
    settle();
    dirty_ = true;
    if (auto packed = packMap(line)) entries_.push_back(*packed);
    else others_.push_back(line.format());
}

void LinkMapList::insert(std::string_view line) {
    if (auto parsed = parseLinkMapLine(line); parsed && mapLinePrintsBack(line, parsed->redirect)) {
        insert(*parsed);
        return;
    }
    settle();
    dirty_ = true;
    others_.emplace_back(line);
}

void LinkMapList::clear() {
    settle();
    entries_.clear();
    others_.clear();
    dirty_ = false;
}

void LinkMapList::sortEntries() const {
    // The fallback formats both lines on every comparison, so it runs only when some number needs
    // seven or more digits.
    if (packedOrderIsTextOrder(entries_)) {
        std::sort(entries_.begin(), entries_.end());
    } else {
        std::sort(entries_.begin(), entries_.end(),
                  [](std::uint64_t a, std::uint64_t b) { return unpackMap(a).format() < unpackMap(b).format(); });
    }
    // After sorting, duplicates are adjacent, so unique removes them from each vector.
    entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
    std::sort(others_.begin(), others_.end());
    others_.erase(std::unique(others_.begin(), others_.end()), others_.end());
    dirty_ = false;
}

void LinkMapList::sortAhead() {
    settle();
    if (!dirty_) return;
    // sortEntries clears dirty_ on the new thread; the next call that settles joins this future.
    sorting_ = std::async(std::launch::async, [this] { sortEntries(); });
}

template <typename Visit>
void LinkMapList::visitSorted(Visit line) const {
    settle();
    if (dirty_) sortEntries();
    // A text line may equal no packed one (it would have packed), but two
    // sources can still meet in order: merge them.
    std::size_t o = 0;
    std::string packed;
    for (std::uint64_t e : entries_) {
        packed.clear();
        const LinkMapLine m = unpackMap(e);
        appendLinkNumber(packed, m.target);
        packed += '^';
        appendLinkNumber(packed, m.source);
        if (m.redirect) packed += kRedirectMark;
        while (o < others_.size() && others_[o] < packed) line(std::string_view(others_[o++]));
        line(std::string_view(packed));
    }
    while (o < others_.size()) line(std::string_view(others_[o++]));
}

std::size_t LinkMapList::size() const {
    settle();
    // Duplicates disappear only when sorting, so the count needs a sorted list.
    if (dirty_) sortEntries();
    return entries_.size() + others_.size();
}

std::vector<std::string> LinkMapList::sorted() const {
    std::vector<std::string> lines;
    lines.reserve(size());
    visitSorted([&](std::string_view l) { lines.emplace_back(l); });
    return lines;
}

std::string LinkMapList::sortedText() const {
    // Sized first: the text of a large site's map is tens of megabytes.
    std::size_t length = 0;
    // Each line adds one for its newline, so the second pass appends without regrowing the string.
    visitSorted([&](std::string_view l) { length += l.size() + 1; });
    std::string text;
    text.reserve(length);
    visitSorted([&](std::string_view l) {
        text.append(l);
        text += '\n';
    });
    return text;
}

}  // namespace corvane
