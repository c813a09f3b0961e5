/*
 * The HttpClient on libcurl: requests go to the transfer code through one context made on first
 * use and shared by all later ones, FTP goes to the curl_ftp functions, and downloads land in a
 * temporary file renamed over the target. Each entry point first refuses work when the options say
 * offline or the address fails isSafeHeaderText. open throws for bad request headers, while begin
 * hands such requests to the base class.
 */
#include "platform/curl_http_client.h"

#include <unistd.h>

#include <cstdio>

#include "common/error.h"
#include "platform/curl_common.h"
#include "platform/curl_ftp.h"
#include "platform/curl_transfers.h"

namespace corvane {

using namespace curlsupport;

namespace {

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(const HttpClientOptions& options) : options_(options) {
        // The agent goes into every transfer, so it is checked once here, and library setup runs
        // before this client can make any handle.
        if (!isSafeHeaderText(options_.userAgent)) throw Error("エージェント名に改行を含めることはできません。");
        globalInit();
    }

    std::unique_ptr<HttpResponse> open(const HttpRequest& request) override {
        // Headers are checked before the offline test, so a bad header throws even when offline.
        checkHeaders(request);
        if (options_.offline || !isSafeHeaderText(request.url)) return nullptr;
        return openTransfer(context(), options_, request);
    }

    std::unique_ptr<PendingResponse> begin(const HttpRequest& request, AnswerWork work) override {
        // What open() refuses or throws for is left to the turn of the request.
        if (options_.offline || !isSafeHeaderText(request.url) || !headersAcceptable(request))
            return HttpClient::begin(request);
        return beginTransfer(context(), options_, request, std::move(work));
    }

    std::unique_ptr<FtpSession> connectFtp(const std::string& host, int port) override {
        if (options_.offline || !isSafeHeaderText(host)) return nullptr;
        return connectCurlFtp(options_, host, port);
    }

    bool downloadToFile(const std::string& url, const std::filesystem::path& file) override {
        if (options_.offline || !isSafeHeaderText(url)) return false;
        // Written beside the target and renamed, so a failure leaves no half file.
        std::string temp = file.string() + ".XXXXXX";
        // mkstemp fills in the six X's in place and creates the file exclusively, so two downloads
        // to one target never share a temporary file.
        const int fd = mkstemp(temp.data());
        if (fd < 0) return false;
        std::FILE* out = fdopen(fd, "wb");
        if (!out) {
            ::close(fd);
            std::filesystem::remove(temp);
            return false;
        }
        // The scheme is compared ignoring case; every other scheme goes through open().
        const bool ok = equalsNoCase(schemeOf(url), "ftp") ? downloadCurlFtp(options_, url, out) : downloadHttp(url, out);
        // A failed close can mean buffered data never reached the file, so it counts as a failure
        // too.
        const bool closed = std::fclose(out) == 0;
        std::error_code ec;
        if (ok && closed) {
            // rename replaces an existing target; if it fails, the temporary file is removed
            // below.
            std::filesystem::rename(temp, file, ec);
            if (!ec) return true;
        }
        // The error_code form keeps a failed removal from throwing.
        std::filesystem::remove(temp, ec);
        return false;
    }

    // This client keeps no cache, so no address has a cached file.
    std::optional<std::filesystem::path> cachedFile(const std::string&) override { return std::nullopt; }

private:
    bool downloadHttp(const std::string& url, std::FILE* out) {
        // Going through open() applies the header, offline and address checks again and uses the
        // shared context.
        auto response = open(HttpRequest{url, {}, std::nullopt});
        if (!response) return false;
        const auto code = response->statusCode();
        // Only a three-character status starting with "2" counts: "200" and "206" pass, while
        // "304" or a missing status fails.
        if (!code || code->size() != 3 || (*code)[0] != '2') return false;
        char block[kHttpReadBlock];
        for (;;) {
            const auto n = response->read(block, sizeof block);
            // read returns 0 at the end of the body and a negative value on error.
            if (n == 0) return true;
            if (n < 0 || std::fwrite(block, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n))
                return false;
        }
    }

    static bool headersAcceptable(const HttpRequest& request) {
        for (const HttpHeaderLine& h : request.headers) {
            // A name must be non-empty and hold no colon, space or tab, since any of these would
            // break the header line; name and value must also pass isSafeHeaderText.
            if (h.name.empty() || h.name.find_first_of(": \t") != std::string::npos || !isSafeHeaderText(h.name) ||
                !isSafeHeaderText(h.value))
                return false;
        }
        return true;
    }
    static void checkHeaders(const HttpRequest& request) {
        if (!headersAcceptable(request)) throw Error("改行を含むヘッダーは送信できません。");
    }
    const std::shared_ptr<TransferContext>& context() {
        // Made on first use and shared by every later transfer, including those begun
        // asynchronously.
        if (!context_) context_ = openTransferContext();
        return context_;
    }

    HttpClientOptions options_;
    std::shared_ptr<TransferContext> context_;
};

}  // namespace

std::unique_ptr<HttpClient> openCurlHttpClient(const HttpClientOptions& options) {
    return std::make_unique<CurlHttpClient>(options);
}

}  // namespace corvane
