#pragma once
#include <string_view>

namespace corvane {

// The rendering-mode value that goes with an installed browser version text
// ("svcVersion", or "Version" when that is empty). This platform has no
// registry to write it to; the mapping is kept for the preview's settings.
int browserEmulationValue(std::string_view svcVersion, std::string_view version);

}  // namespace corvane
