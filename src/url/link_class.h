#pragma once
#include <string>
#include <string_view>

#include "url/file_types.h"

// Page or resource, and the type extension of an address or content type.
namespace corvane {

enum class LinkClass { Page, Resource, Known };

// The three uses of the dynamic extensions (".cgi", ".asp", ".php" ...)
// compare differently; `lowerExtension` is lower case with its ".".
enum class DynamicUse {
    Classification,  // ".asp", ".php", ".cfm" as prefixes; containing "?"
    ResourceType,    // ".php", ".cfm" as prefixes; empty
    AddressType,     // ".asp", ".php", ".cfm" as prefixes; containing "?"
};
bool isDynamicExtension(std::string_view lowerExtension, DynamicUse use);

// Lower-case extension of the address's file name: from the last "." of the
// name, with the query after it (b.php?x=1 gives ".php?x=1"). A "." inside
// the query does not count, so page.php?f=a.jpg gives ".php?f=a.jpg".
std::string classExtension(std::string_view address);

// Page when the extension contains "htm" or is empty, or is dynamic on the
// web; resource otherwise.
LinkClass classifyAddress(std::string_view address);

// As classifyAddress, but Known when `isKnown(address)` (queued or checked).
template <class IsKnown>
LinkClass classify(std::string_view address, IsKnown&& isKnown) {
    return isKnown(address) ? LinkClass::Known : classifyAddress(address);
}

// "???" for an address with "?", a dynamic, empty or unregistered
// extension; ".html" for an empty file name; else the lower-case extension.
std::string typeExtensionOfAddress(std::string_view address, const FileTypes& types = systemFileTypes());

// The extension a content type stands for (".htm" for any html type ...),
// else "." and its subtype, else `extension` as it is.
std::string typeExtensionOfContentType(std::string_view contentType, std::string_view extension);

}  // namespace corvane
