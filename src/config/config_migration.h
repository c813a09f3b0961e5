#pragma once
#include <filesystem>

namespace corvane {

// Brings the configuration of older versions into CORVX.ini in `folder`:
// CRVNP.ini takes its name unless CORVX.ini exists, section "data" goes, and
// the history of urllist.dat moves into section URI.
void migrateConfig(const std::filesystem::path& folder);

}  // namespace corvane
