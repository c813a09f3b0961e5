#pragma once
#include <QUrl>
#include <string>

namespace corvane {

// The URL of an address the program keeps: a web address as it stands (its
// escapes kept), a local POSIX path as a file URL.
QUrl addressUrl(const std::string& address);

// Hands an address to the desktop's handler for its kind (the browser for
// web pages, the file's application for local files). False when the
// address is empty or the desktop has no handler for it.
bool openWithDesktop(const std::string& address);

}  // namespace corvane
