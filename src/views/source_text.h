#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "sitedata/site_model.h"

// Opening a page's source for the source view: the bytes fetched or read
// from a local file, converted to UTF-8, with the code they were in and the
// address their relative links resolve against.
namespace corvane {

inline constexpr std::string_view kSourceUnavailable = "(ソースを取得できません。)";
// A source larger than this is cut; the editor could not hold more anyway.
inline constexpr std::uint64_t kMaxSourceBytes = 64ull * 1024 * 1024;

struct ConvertedSource {
    int code = 0;      // the code converted from, remembered for saving
    std::string text;  // UTF-8
};

struct SourceText {
    std::string address;      // as opened: without "[default]" and fragment
    std::string text;         // UTF-8; the placeholder when nothing arrived
    int code = 0;
    std::string baseAddress;
    bool arrived = false;
    bool cut = false;         // the body went on past the bound
};

struct SourceRequest {
    std::string address;
    // Sent as the Referer in encoded form; see sourceReferrer.
    std::string referrer;
    // The charset the preview reports, when the preview shows exactly this
    // address; it goes before the source's own declaration.
    std::string previewCharset;
    const std::atomic<bool>* stop = nullptr;
    std::uint64_t limit = kMaxSourceBytes;
};

// Whether the source is fetched (an "http" address) rather than read.
bool isHttpSource(std::string_view address);
// The path of a local source: "file://localhost/" or "file://" removed.
std::string sourceLocalPath(std::string_view address);

// Every "[default]" removed and the address cut at the first "#".
std::string sourceAddress(std::string_view address);

// The source's bytes in UTF-8: a named charset (the preview's, else the
// first meta element's) decides; otherwise the code of the title text,
// then that of the whole text.
ConvertedSource convertSource(std::string_view raw, std::string_view previewCharset = {});

// The href of the source's base element, resolved against `address`; the
// address itself when there is none.
std::string sourceBaseAddress(std::string_view text, std::string_view address);

// The first page the link map records as linking to `address`, else the
// start address; encoded. The map text must be prepared (prepareLinkMapText).
std::string sourceReferrer(const SiteModel& model, std::string_view address);

// An http address goes through `client` (null: nothing arrives), anything
// else is a local file. nullopt when the local file does not exist: the
// window then stays as it is.
std::optional<SourceText> openSource(const SourceRequest& request, HttpClient* client);

// Whether the source of `address` (as sourceAddress gives it) is the
// document the preview shows at `previewAddress` (encoded). An ".xml"
// address is always fetched: the preview shows a rendering, not its source.
bool sourceIsPreviewDocument(std::string_view address, std::string_view previewAddress);

// The source the preview already holds: its document as text and the
// character set it reports, which is the code a save writes back.
SourceText sourceFromDocument(std::string_view address, std::string_view documentUtf8, std::string_view charset);

// The editor's UTF-8 text in the code the source was read in, line ends
// as they stand; a character the code cannot hold becomes a numeric
// character reference. UTF-16 and code 9 get their byte-order mark.
std::string sourceSaveBytes(std::string_view utf8Text, int code);

}  // namespace corvane
