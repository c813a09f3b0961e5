#pragma once
#include <cstdint>
#include <initializer_list>

// What changed in the open data since it was loaded or saved: a save then
// writes everything after a crawl, else only the lists named here.
namespace corvane {

enum class Change : std::uint8_t {
    Crawl,          // full save from the temporary folder
    Pages,          // List.cvz
    Resources,      // BinList.cvz
    ExternalLinks,  // OuterList.cvz
    Reserved,       // List.cvz
    Folders,        // Error.cvz and the folder files
    Errors,         // Error.cvz
};

class ChangeSet {
public:
    constexpr ChangeSet() = default;
    constexpr ChangeSet(std::initializer_list<Change> changes) {
        for (Change c : changes) insert(c);
    }

    constexpr void insert(Change c) { bits_ |= bit(c); }
    constexpr bool contains(Change c) const { return (bits_ & bit(c)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr void clear() { bits_ = 0; }
    constexpr void merge(const ChangeSet& other) { bits_ |= other.bits_; }

    constexpr bool operator==(const ChangeSet&) const = default;

private:
    static constexpr std::uint8_t bit(Change c) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(c)); }

    std::uint8_t bits_ = 0;
};

}  // namespace corvane
