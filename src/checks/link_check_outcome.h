#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// What checking one external link found, in the entry's own fields.
namespace corvane {

inline constexpr std::string_view kCheckNoResponse = "(no response)";

// The image list's keys for the images a check chooses by role.
inline constexpr std::string_view kErrorImageKey = "Erratum";
inline constexpr std::string_view kFolderImageKey = "folder";   // image 0
inline constexpr std::string_view kProgramImageKey = "exefile"; // image 6
inline constexpr std::string_view kPlainImageKey = "nbsp";      // image 11, an unchecked entry's
inline constexpr std::string_view kHostImageKey = "server";     // image 12

// An icon's bytes are taken for an entry's image up to this size.
inline constexpr std::size_t kLinkIconLimit = std::size_t{1} << 20;

struct LinkCheckOutcome {
    std::string status;
    std::string date;       // the date text shown
    std::string size;
    std::string dateValue;  // the day count of a real date, else empty
    std::string type;
    bool failed = false;
    // The image, by its key in the image list; a ".ico" key brings the
    // icon's own bytes, which the list takes when the key is new.
    std::string imageKey{kPlainImageKey};
    std::string picture;

    bool operator==(const LinkCheckOutcome&) const = default;
};

}  // namespace corvane
