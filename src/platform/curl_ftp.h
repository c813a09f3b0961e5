#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "platform/http_client.h"

// Anonymous FTP on libcurl.
namespace corvane {

// Null when the login failed.
std::unique_ptr<FtpSession> connectCurlFtp(const HttpClientOptions& options, const std::string& host, int port);
// The file at an ftp address written to `out`; false when it failed.
bool downloadCurlFtp(const HttpClientOptions& options, const std::string& url, std::FILE* out);

}  // namespace corvane
