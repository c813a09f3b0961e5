#pragma once
#include <string>
#include <string_view>

#include "checks/link_check_outcome.h"

namespace corvane {

// The type class a content type stands for: `htmlClass` for html, ".txt",
// ".js", ".jpg", ".gif", ".bmp", ".png", ".tiff", ".wav", ".xml", else
// `fallback`.
std::string typeClassOfContentType(std::string_view contentType, std::string_view fallback,
                                  std::string_view htmlClass);

// The image of a checked entry. `typeClass` is the type extension of its
// address (".gif", "???" for a dynamic or unregistered one, "" for none);
// for an HTTP entry a dynamic class is read from its content type. A ".ico"
// class takes `picture` (the icon's bytes) under a key made of `fileName`,
// or the plain image when there is none.
void chooseLinkImage(LinkCheckOutcome& outcome, bool http, std::string_view typeClass, std::string_view fileName,
                     std::string picture = {});

}  // namespace corvane
