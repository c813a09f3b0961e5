/*
 * Asks one page or resource again and reduces the answer to a date field, a size, a content type,
 * an image key and, for pages, a title and metadata. Non-web and file: addresses are read from
 * disk; web addresses go through one HTTP request, with a single Basic-auth retry on a 401. Any
 * missing or unusable answer becomes a moved outcome carrying a text for the error list. When the
 * headers give no date, a SHA-1 of the body stands in, so an unchanged body yields the same field
 * on the next refresh.
 */
#include "checks/refresh_entry.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "checks/link_check_outcome.h"
#include "checks/link_image.h"
#include "common/ascii.h"
#include "common/digest.h"
#include "crawl/file_fields.h"
#include "crawl/http_status_text.h"
#include "crawl/server_date.h"
#include "url/link_class.h"
#include "url/url_parts.h"

namespace corvane {

namespace {

constexpr std::string_view kDefaultMarker = "[default]";

bool undated(const std::string& field) { return field == "??" || field == "0"; }

std::string pageImage(const std::string& address, const std::string& type) {
    // Any content type containing "htm" shows the page image; otherwise the address's extension is
    // used, and an address without one is still treated as a page.
    if (type.find("htm") != std::string::npos) return ".html";
    const std::string ext = plainExtension(address);
    return ext.empty() ? ".html" : ext;
}

std::string resourceImage(const std::string& address, const std::string& type) {
    std::string ext = plainExtension(address);
    if (ext == ".exe") return std::string(kProgramImageKey);
    // A dynamic extension says nothing of what came back, so the content type decides; html maps
    // to ".htm" here, unlike ".html" for pages.
    if (!ext.empty() && isDynamicExtension(ext, DynamicUse::ResourceType)) ext = typeClassOfContentType(type, ext, ".htm");
    return ext.empty() ? std::string(kPlainImageKey) : ext;
}

// Title and metadata from a page body; none gives the address as title.
void analyse(RefreshOutcome& out, const std::string& address, const std::string& body) {
    out.analysed = true;
    if (!body.empty()) {
        // The body text is dropped once the title and metadata are taken, so the outcome does not
        // carry the whole page.
        out.analysis = analyzePage(out.type, body);
        out.analysis.text.clear();
    }
    // The fallback title is the address as passed in, which refreshEntry gives as listed, marker
    // included.
    if (out.analysis.title.empty()) out.analysis.title = address;
}

RefreshOutcome moved(std::string text) {
    RefreshOutcome out;
    out.moved = true;
    out.errorText = std::move(text);
    return out;
}

RefreshOutcome refreshLocal(const RefreshRequest& request, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return moved("File not found");
    RefreshOutcome out;
    out.dateField = localDateField(path);
    const auto size = std::filesystem::file_size(path, ec);
    out.size = ec ? std::string("??") : std::to_string(size);
    if (request.list == RefreshList::Pages) {
        std::ifstream in(path, std::ios::binary);
        const std::string body(std::istreambuf_iterator<char>(in), {});
        out.type = "??";
        analyse(out, request.address, body);
        out.imageKey = pageImage(path, "");
    } else {
        out.type = localContentType(path);
        out.imageKey = resourceImage(path, out.type);
    }
    return out;
}

}  // namespace

RefreshOutcome refreshEntry(HttpClient* client, const FetchSettings& settings, const RefreshRequest& request,
                            const std::atomic<bool>* stop) {
    std::string address = request.address;
    if (const auto marker = address.find(kDefaultMarker); marker != std::string::npos) address.erase(marker);
    if (!isWebAddress(address)) {
        const std::string path = asciiLowerCopy(address.substr(0, 5)) == "file:" ? localPathOf(address) : address;
        return refreshLocal(request, path);
    }
    if (!client) return moved(kNoResponse);

    const std::string& referrer = request.referrer.empty() ? settings.startAddress : request.referrer;
    const auto headers = requestHeaders(referrer);
    if (!headers) return moved(kNoResponse);
    std::unique_ptr<HttpResponse> response = client->open(HttpRequest{address, *headers, std::nullopt});
    if (!response) return moved(kNoResponse);
    // The server's own status line is preferred; the built-in text for the code is used only when
    // there is none.
    auto failureText = [&](const std::string& code) {
        const auto line = response->statusLine();
        return line ? *line : httpStatusText(code);
    };
    std::optional<std::string> code = response->statusCode();
    if (!code) return moved(kNoResponse);
    // A 401 gets one retry with Basic auth. Without both a user name and a password, the entry
    // moves with the bare code as its text, and after the retry only a 200 counts.
    if (code->find("401") != std::string::npos) {
        // Credentials go to the start address's own server only.
        if (settings.authUserName.empty() || settings.authPassword.empty() ||
            !sameOrigin(address, settings.startAddress))
            return moved(*code);
        if (!response->resendWithBasicAuth(settings.authUserName, settings.authPassword)) return moved(kNoResponse);
        code = response->statusCode();
        if (!code) return moved(kNoResponse);
        if (code->find("200") == std::string::npos) return moved(failureText(*code));
    } else if (code->find("200") == std::string::npos) {
        return moved(failureText(*code));
    }

    RefreshOutcome out;
    const auto modified = response->header("Last-Modified");
    out.dateField = modified && !modified->empty() ? serverDateToDateField(*modified) : "??";
    const auto length = response->header("Content-Length");
    out.size = length && isWholeNumber(*length) ? *length : "??";
    const auto type = response->header("Content-Type");
    out.type = type && !type->empty() ? *type : "??";

    if (request.list == RefreshList::Pages) {
        std::string body;
        const BodyEnd end = readBody(*response, body, {}, stop, settings.maxPageBytes);
        // A stopped or failed read counts as no answer, so the entry is moved rather than given
        // partial values.
        if (end == BodyEnd::Stopped || end == BodyEnd::Failed) return moved(kNoResponse);
        if (out.size == "??") out.size = std::to_string(body.size());
        if (undated(out.dateField)) out.dateField = "$" + sha1Hex(body);
        analyse(out, request.address, body);
        out.imageKey = pageImage(address, out.type);
    } else {
        if (undated(out.dateField) || out.size == "??") {
            // The body is read only for what the headers did not say.
            Sha1 digest;
            std::uint64_t bytes = 0;
            char block[kHttpReadBlock];
            for (;;) {
                if (stop && stop->load()) return moved(kNoResponse);
                const std::ptrdiff_t n = response->read(block, sizeof block);
                if (n < 0) return moved(kNoResponse);
                if (n == 0) break;
                digest.add(std::string_view(block, static_cast<std::size_t>(n)));
                bytes += static_cast<std::uint64_t>(n);
                if (bytes > settings.maxResourceBytes) break;
            }
            if (bytes <= settings.maxResourceBytes) {
                if (out.size == "??") out.size = std::to_string(bytes);
                if (undated(out.dateField)) out.dateField = "$" + digest.hex();
            }
        }
        out.imageKey = resourceImage(address, out.type);
    }
    return out;
}

}  // namespace corvane
