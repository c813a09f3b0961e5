#pragma once
#include <string>
#include <string_view>

#include "checks/link_check_outcome.h"

namespace corvane {

// The image of a checked entry. `typeClass` is the type extension of its
// address (".gif", "???" for a dynamic or unregistered one, "" for none);
// for an HTTP entry a dynamic class is read from its content type. A ".ico"
// class takes `picture` (the icon's bytes) under a key made of `fileName`,
// or the plain image when there is none.
void chooseLinkImage(LinkCheckOutcome& outcome, bool http, std::string_view typeClass, std::string_view fileName,
                     std::string picture = {});

}  // namespace corvane
