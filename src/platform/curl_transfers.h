#pragma once
#include <memory>

#include "platform/http_client.h"

// HTTP transfers on libcurl, driven by a thread of their own per client.
namespace corvane {

class TransferContext;

// One client's transfers: a connection cache and the thread that drives
// them. Responses keep it alive.
std::shared_ptr<TransferContext> openTransferContext();

// Sends the request and waits for its headers; null when nothing answered.
std::unique_ptr<HttpResponse> openTransfer(const std::shared_ptr<TransferContext>& context,
                                           const HttpClientOptions& options, const HttpRequest& request);
// Sends the request and returns at once; see HttpClient::begin.
std::unique_ptr<PendingResponse> beginTransfer(const std::shared_ptr<TransferContext>& context,
                                               const HttpClientOptions& options, const HttpRequest& request,
                                               AnswerWork work);

}  // namespace corvane
