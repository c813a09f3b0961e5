#pragma once
#include "sitedata/load_lists.h"

// The link data and the search data of a load. Failures show their
// messages; none of them stops the load.
namespace corvane {

// Links, Links2, Links3 and Links4 into the link lists of the model. A
// Links3 or Links4 too large to expand in memory is expanded into a work
// file in a private temporary folder and read from there.
void loadLinkData(ListLoadContext& c, SiteModel& model);

// Search.cvz, or a plain Search.dbf, into the search data text.
void loadSearchData(ListLoadContext& c, SiteModel& model);

inline constexpr std::string_view kSearchDatabase = "Search.dbf";

}  // namespace corvane
