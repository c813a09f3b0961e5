#pragma once
#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/link_lines.h"

// The in-memory forms of Links3 and Links4. A large site has millions of
// these lines, nearly all of them two numbers and a mark: those are kept as
// one packed number each, and only the others (a fragment, a number out of
// range, a form written by older data) as text. Lines read back exactly as
// they went in.
namespace corvane {

// Texts back to back with their start offsets: one allocation for many.
class PackedTexts {
public:
    std::size_t size() const { return starts_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
        return std::string_view(text_).substr(starts_[i], end - starts_[i]);
    }
    std::size_t append(std::string_view text) {
        starts_.push_back(text_.size());
        text_.append(text);
        return starts_.size() - 1;
    }
    void clear() {
        text_.clear();
        starts_.clear();
    }

private:
    std::string text_;
    std::vector<std::uint64_t> starts_;
};

// Numbers in blocks of a fixed size: growing never copies what is there,
// nor holds the old and the new storage at once.
class NumberBlocks {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint64_t operator[](std::size_t i) const { return blocks_[i >> kShift][i & kMask]; }
    void push_back(std::uint64_t n) {
        if ((size_ & kMask) == 0) blocks_.emplace_back().reserve(kMask + 1);
        blocks_.back().push_back(n);
        ++size_;
    }
    void clear() {
        blocks_.clear();
        size_ = 0;
    }

private:
    static constexpr std::size_t kShift = 15;
    static constexpr std::size_t kMask = (std::size_t{1} << kShift) - 1;
    std::vector<std::vector<std::uint64_t>> blocks_;
    std::size_t size_ = 0;
};

// Links3 in memory (LinkPairList): every line in arrival order.
class LinkPairList {
public:
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The line as it was appended.
    std::string operator[](std::size_t i) const;
    // Returns the line as parsed (parseLinkPairLine), so a reader of the
    // file need not parse it again.
    std::optional<LinkPairLine> append(std::string_view line);
    void append(const LinkPairLine& line);
    void reserve(std::size_t) {}  // blocks grow without copying
    void clear() {
        entries_.clear();
        others_.clear();
    }
    std::vector<std::string> toVector() const;

private:
    // Target in bits 0-29, kind in 30-31, source above; kind 3 marks a
    // line kept as text, whose position in others_ stands for the source.
    NumberBlocks entries_;
    PackedTexts others_;
};

// Links4 in memory (LinkMapList): read sorted as texts and without
// duplicates; adding a line costs no look-up.
class LinkMapList {
public:
    LinkMapList() = default;
    LinkMapList(const LinkMapList& other) { *this = other; }
    LinkMapList& operator=(const LinkMapList& other);
    // A sort ahead works on this object's lines, so it ends before they move.
    LinkMapList(LinkMapList&& other) noexcept { *this = std::move(other); }
    LinkMapList& operator=(LinkMapList&& other) noexcept;
    ~LinkMapList() { settle(); }

    void insert(std::string_view line);
    void insert(const LinkMapLine& line);
    void clear();
    bool empty() const {
        settle();
        return entries_.empty() && others_.empty();
    }
    // Lines without duplicates.
    std::size_t size() const;
    // The lines in text order, without duplicates.
    std::vector<std::string> sorted() const;
    // The same, each followed by "\n".
    std::string sortedText() const;
    // Sorts on a thread of its own while the caller goes on; the list's
    // next use waits for it.
    void sortAhead();

private:
    void settle() const {
        if (sorting_.valid()) sorting_.get();
    }
    void sortEntries() const;
    // Calls `line` with each line in text order, duplicates once.
    template <typename Visit>
    void visitSorted(Visit line) const;

    // Target in the high half, source and the redirect bit in the low one.
    mutable std::vector<std::uint64_t> entries_;
    mutable std::vector<std::string> others_;  // lines that do not pack
    mutable bool dirty_ = false;
    mutable std::future<void> sorting_;
};

}  // namespace corvane
