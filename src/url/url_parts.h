#pragma once
#include <string>
#include <string_view>

#include "common/char_set.h"

// The parts of an address: web addresses ("http://", "https://") and local
// POSIX paths. All results are computed from the text alone.
namespace corvane {

// Where the host part of an address ends.
inline constexpr CharSet kAddressHostEnd("/\\?#");

bool isWebAddress(std::string_view address);
// A local path begins with "/" (the root takes the place of a drive).
bool isLocalPath(std::string_view address);

// An address without its fragment, cut as head + name + query: name is the
// last path segment, query the part from the first "?" on (or an address
// embedded in the path, from its "http://" on).
struct AddressSplit {
    std::string_view head;
    std::string_view name;
    std::string_view query;
};
AddressSplit splitAddress(std::string_view address);

// Last path segment with its query ("b.php?x=1"); empty for a folder
// address; the host for a bare web host ("http://host" gives "host").
std::string_view fileName(std::string_view address);

// The folder address: the key of the folder lists. A bare web host is its
// own folder.
std::string folderOf(std::string_view address);

// Folders between the host (for a local path: its first folder) and the file
// name, without outer separators: "a/b" for http://host/a/b/c.html.
std::string folderPath(std::string_view address);

// Separators after the host minus one, never below 0: http://host/a/b/c.html
// is 2 deep.
int depthOf(std::string_view address);

// The in-site prefix of a start address: up to its file name.
std::string startFolderOf(std::string_view startAddress);

// The host name of a web address, without user, port and path; empty for
// anything else.
std::string hostOf(std::string_view address);

// Scheme, "//", host (with port) and "/"; empty when no "/" follows the host.
std::string siteRootOf(std::string_view address);

// The POSIX path of a local file address ("file:///x" gives "/x").
std::string localPathOf(std::string_view fileAddress);

}  // namespace corvane
