#pragma once
#include <array>
#include <filesystem>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "sitedata/folder_structure.h"
#include "sitedata/site_model.h"
#include "views/folder_listing.h"

// What the properties dialog shows for a file-list item, a tree folder and
// a page address, and the server's answers for a host.
namespace corvane {

namespace propertiesview {
inline constexpr std::string_view kUnknown = "（不明）";
inline constexpr std::string_view kServerIcon = "server";  // the animation, not a picture
}  // namespace propertiesview

struct PropertiesView {
    std::string caption;
    // Label1 .. Label10: the name, the bold second line, then four rows of
    // caption and value.
    std::array<std::string, 10> labels;
    // A key of the icon list ("folder", "HD", "FD", "CD", "network",
    // "server"), a file extension (".html"), the key of a resource's own
    // picture, or empty for none.
    std::string icon;
    const std::string& label(int n) const { return labels.at(static_cast<std::size_t>(n - 1)); }
    std::string& label(int n) { return labels.at(static_cast<std::size_t>(n - 1)); }
    bool operator==(const PropertiesView&) const = default;
};

// The dialog as designed, Label2 cleared.
PropertiesView designedProperties();

// "1,536 バイト (1.5KB)"; a size that is not a number is kept: "?? バイト".
std::string propertiesSizeText(std::string_view size);
// The content type without "#%" and what follows, half-width names made
// full-width.
std::string propertiesTypeText(std::string_view type);
// The extension whose icon stands for a file: from the name ("[default]"
// counts as "index.html"), else from the content type; empty when neither
// tells.
std::string fileIconKey(std::string_view name, std::string_view type);

// What the server steps ask the network.
class ServerQueries {
public:
    virtual ~ServerQueries() = default;
    // Empty when unknown.
    virtual std::string ipOf(std::string_view host) = 0;
    virtual std::string nameOf(std::string_view ip) = 0;
    // The "Server" header of one request; nullopt when nothing answered or
    // the header is missing.
    virtual std::optional<std::string> serverSoftware(const std::string& address) = 0;
};

// The system resolver and one request through `client` (headers only).
class NetworkServerQueries : public ServerQueries {
public:
    explicit NetworkServerQueries(HttpClient& client) : client_(client) {}
    std::string ipOf(std::string_view host) override;
    std::string nameOf(std::string_view ip) override;
    std::optional<std::string> serverSoftware(const std::string& address) override;

private:
    HttpClient& client_;
};

// Label6 (IP address and host name), Label8 (server software), Label10 "-".
void runServerSteps(PropertiesView& view, const std::string& address, ServerQueries& queries);

// The selected file-list item; `currentFolder` is the focused tree node's
// path. A server item runs the server steps when `queries` is given.
PropertiesView itemProperties(const SiteModel& model, const FileListItem& item, std::string_view currentFolder,
                              ServerQueries* queries);

// A tree node that is not a root; a host node runs the server steps when
// `queries` is given.
PropertiesView folderProperties(const FolderListing& listing, std::size_t node, ServerQueries* queries);

// The page or resource at an address, or the external link it only is.
struct PagePropertiesResult {
    std::optional<PropertiesView> view;
    std::optional<std::size_t> externalLinkRow;
};
// `documentTitle` is what the preview shows; without it the page row's
// title stands in.
PagePropertiesResult pageProperties(const SiteModel& model, std::string_view address,
                                    std::optional<std::string_view> documentTitle = std::nullopt);

// A local file as the file system describes it: its type from the
// extension, its folder, size and modification time. nullopt when it is
// no regular file.
std::optional<PropertiesView> localFileProperties(const std::filesystem::path& path);

}  // namespace corvane
