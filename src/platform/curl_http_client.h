#pragma once
#include <memory>

#include "platform/http_client.h"

namespace corvane {

// The client on libcurl. Throws corvane::Error when the agent name holds
// a line break.
std::unique_ptr<HttpClient> openCurlHttpClient(const HttpClientOptions& options);

}  // namespace corvane
