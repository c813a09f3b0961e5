#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "sitedata/link_lines.h"
#include "sitedata/site_data_writer.h"
#include "sitedata/site_model.h"

// Numbers the links a run finds and writes them to the link files and the
// model's link lists together, so numbers on disk and in memory agree.
namespace corvane {

class LinkRecorder {
public:
    LinkRecorder(SiteModel& model, SiteDataWriter& files) : model_(model), files_(files) {}

    // Starts the links of a page: only the page itself counts as seen.
    void beginPage(std::string_view pageAddress);

    // The numbers, appending the address to its list and file when new; a
    // new target records the source `referrer` as the page it was first
    // found on.
    std::size_t sourceNumber(std::string_view address);
    std::size_t targetNumber(std::string_view address, std::size_t referrer);

    // A link of the page being analysed: one pair line for every link, one
    // map line for the first link to a target on the page. True when the
    // target was new on the page (the caller goes on with it).
    // The number of the target recordLink was last given.
    std::size_t lastTargetNumber() const { return lastTarget_; }
    bool recordLink(std::string_view page, LinkKind kind, std::string_view target,
                    std::string_view fragment);
    // A redirect: a "^<" pair line and a map line marked "~!". True when the
    // target was not yet seen on the page.
    bool recordRedirect(std::string_view source, std::string_view target);
    // A reference inside a style sheet: always a "^>" pair and a map line.
    void recordStyleReference(std::string_view sheet, std::string_view target, std::string_view fragment);
    // A mail link of a page: its decoded line in the model, Base64 on disk.
    void recordMail(std::string_view page, std::string_view value);

private:
    void addPair(const LinkPairLine& line);
    void addMap(const LinkMapLine& line);

    SiteModel& model_;
    SiteDataWriter& files_;
    // Marks target `number` (`address`) as seen on the page; true when it
    // was not seen before.
    bool see(std::size_t number, std::string_view address);

    // PageLinksSeen, by target number: the page's stamp marks a target seen
    // on it, so a new page starts without clearing anything.
    std::vector<std::uint32_t> seenOn_;
    std::uint32_t page_ = 1;
    std::string pageAddress_;
    std::size_t lastSource_ = static_cast<std::size_t>(-1);
    std::size_t lastTarget_ = 0;
};

}  // namespace corvane
