#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/site_model.h"

// The images tab: the site's images, the gallery pages written for its
// browser, and what the links of those pages do.
namespace corvane {

struct GalleryImage {
    std::string address;  // encoded form, as the resource list holds it
    std::string date;     // the resource's date text
    std::string size;     // the resource's size text

    bool operator==(const GalleryImage&) const = default;
};

// Every resource whose content type contains "image/", in the byte order
// of its comma text "address,date,size".
std::vector<GalleryImage> imageList(const SiteModel& model);

inline constexpr std::size_t kGalleryPageSize = 20;
inline constexpr std::size_t kGalleryRowSize = 4;

std::size_t galleryPageCount(std::size_t images);

// The UTF-8 HTML of gallery page `page` (counted from 0); a page past the
// end shows the last one. Empty when there are no images.
std::string galleryPageHtml(const std::vector<GalleryImage>& images, std::size_t page);

// The caption of an image: the file name in display form, cut to 16
// characters + "..." when it is longer than 18.
std::string galleryImageName(std::string_view address);
// "1.5MB", "1KB", "1,023bytes"; "-" when the size is not a number.
std::string gallerySizeText(std::string_view size);

struct GalleryLinkAction {
    enum class Kind { None, Reload, ShowImage, ShowPage, ShowSourcePage };
    Kind kind = Kind::None;
    std::string address;   // ShowImage, ShowSourcePage: the image's address
    std::size_t page = 0;  // ShowPage: counted from 0

    bool operator==(const GalleryLinkAction&) const = default;
};

// What a navigation of the gallery's browser does. The marker that comes
// first in the address decides, so a marker inside an image's own address
// never takes over its link. Kind None: an ordinary navigation.
GalleryLinkAction galleryLinkAction(std::string_view link);

// The status bar's text for the link under the pointer: an image link
// shows the image's address in display form, the other gallery links
// nothing, anything else itself.
std::string galleryStatusText(std::string_view link);

}  // namespace corvane
