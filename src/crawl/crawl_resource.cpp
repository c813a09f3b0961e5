/*
 * Inspects one linked resource that is not a page and lists it in the site model. processResource
 * handles a web address, which it may request (taking over a request sent ahead through the
 * resource window), or an existing local file, and derives name, size, date, content type and icon
 * index. An answer whose type names HTML is queued as a page instead of listed. Bodies go into
 * work files in the run's scratch folder only when needed: to hash a body whose headers leave size
 * or date unknown, or to read a style sheet or icon picture. Style sheet text goes to
 * processStyleReferences before the row is added to the model, observer, data files and, on a
 * recheck, the folder tree.
 */
#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "common/ascii.h"
#include "crawl/crawl_run.h"
#include "sitedata/folder_structure.h"
#include "html/html_charset.h"
#include "url/link_class.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "sitedata/resource_record.h"

namespace corvane {
namespace {

// The bytes are taken as they are; a file that cannot be opened gives an empty string, since the
// stream iterator starts at its end.
std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// SHA-1 of a file read in blocks of 8192 bytes, 40 upper-case hexadecimal
// digits; nullopt when the file cannot be read.
std::optional<std::string> sha1HexOfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The context is freed by EVP_MD_CTX_free on every return, the early failures included.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1) return std::nullopt;
    char block[8192];
    // The last read is usually short and sets failbit with eofbit; gcount still holds the bytes it
    // read, so they are hashed before the loop ends.
    while (in) {
        in.read(block, sizeof block);
        if (in.gcount() > 0 && EVP_DigestUpdate(ctx.get(), block, static_cast<std::size_t>(in.gcount())) != 1)
            return std::nullopt;
    }
    // Only bad() is a failure: the fail and eof state left by the final partial block is the
    // normal end.
    if (in.bad()) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    // Each digest byte gives two digits, high nibble first: 0xA7 gives "A7", so the 20 bytes of
    // SHA-1 give 40 digits.
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// The last path segment, without a query, is a whole number ("/item/42").
bool numberedLastSegment(std::string_view address) {
    std::string_view name = fileName(address);
    // "/item/42?p=1" is tested as "42"; without a '?', find gives npos and the whole name is kept.
    name = name.substr(0, name.find('?'));
    // An empty name, such as that of an address ending in "/", is not numbered.
    if (name.empty()) return false;
    for (char c : name)
        if (c < '0' || c > '9') return false;
    return true;
}

// Any dot before the query counts, so "a.b.c" and ".hidden" have an extension, while "page?v=1.2"
// has none.
bool hasExtension(std::string_view name) {
    name = name.substr(0, name.find('?'));
    return name.find('.') != std::string_view::npos;
}

// The icon key of a picture taken from the resource itself.
std::string pictureKey(std::string name) {
    // Only the first dot is replaced: "fav.icon.ico" gives the key ".fav_icon.ico".
    if (const auto dot = name.find('.'); dot != std::string::npos) name[dot] = '_';
    return "." + name;
}

}  // namespace

void CrawlRun::processResource(const std::string& address, const std::string& referrer) {
    // An address the model already lists as a resource is never inspected or listed again.
    if (model_.resourceUrls().contains(address)) return;
    // One inspection per run: a resource that failed is not asked again for
    // every page that links it, and a style sheet importing itself ends.
    if (!resourcesTried_.insert(address).second) return;

    // The row is added only when a branch below replaced this name; see the check after the style
    // references.
    std::string name = "nodata";
    std::string date, size, type;
    int icon = 11;
    std::string sheet;
    bool haveSheet = false;
    bool cut = false;  // the body went on past the limit
    const std::string ext = plainExtension(address);  // without a query

    std::error_code ec;
    // A prefix test, so "https" addresses take this branch too.
    if (address.rfind("http", 0) == 0) {
        name = std::string(fileName(address));
        if (name.empty()) name = "[default]";
        const std::string shownName = displayAddress(name);
        // After a stop nothing more is asked of the server: the resource is
        // listed from its address, as without inspection.
        bool inspect = settings().checkResources && !job_.stopping();
        FetchResult result;
        if (inspect) {
            observer_.addressNote({AddressNote::Kind::CheckingResource, shownName, {}});
            // A resource reached without a referrer is requested with the start address as its
            // referrer.
            const std::string& sentReferrer = referrer.empty() ? job_.settings.startAddress : referrer;
            std::unique_ptr<PendingResponse> ahead;
            // The resource window exists only when the fetch window is above 1; ahead stays null
            // when resourceRequest builds no request.
            if (resourceWindow_) {
                if (const auto request = resourceRequest(job_.fetch, address, sentReferrer))
                    ahead = resourceWindow_->take(*request);
            }
            result = requestResource(client(), job_.fetch, address, sentReferrer, std::move(ahead));
            // A stop ends the request as failed; the server said nothing.
            if (!result.ok() && job_.stopping()) inspect = false;
        }
        if (inspect) {
            if (!result.ok()) {
                // A failure that has a status other than 401, on an address whose last segment is
                // a number like "/item/42", is left out of the errors; a failure with no status,
                // or a 401, is reported.
                const bool quiet = !result.status.empty() && result.status.find("401") == std::string::npos &&
                                   numberedLastSegment(address);
                if (!quiet) addError(address, result.message, referrer);
                return;
            }
            const ResponseInfo info = readResponseInfo(*result.response, address);
            // The type test ignores case, so "text/HTML" also counts; the page is queued only if
            // neither queued nor checked.
            if (containsNoCase(info.contentType, "html")) {
                if (!known(address)) enqueue(address);
                return;
            }
            size = info.size;
            // A header date of "0" is kept as "*0"; the test below reads info.date, so such a
            // resource is still hashed, but its "*0" is not replaced by a digest.
            date = info.date == "0" ? "*0" : info.date;
            type = info.contentType;

            const std::filesystem::path work = scratch_->path() / "temporaryfile";
            const std::filesystem::path digestFile = scratch_->path() / "messagedigest";
            // Only a ".css" body, or an ".ico" body whose content type mentions "ico", is read for
            // its content.
            const bool wantBody = ext == ".css" || (ext == ".ico" && containsNoCase(type, "ico"));
            // The first part of a style sheet still holds references; of a
            // picture it is no picture.
            const auto usable = [&](BodyEnd end) {
                return end == BodyEnd::Complete || (end == BodyEnd::Cut && ext == ".css");
            };
            const std::uint64_t limit = job_.fetch.maxResourceBytes;
            bool haveWork = false;
            bool bodyTaken = false;
            if (size == "??" || info.date == "??" || info.date == "0") {
                observer_.addressNote({AddressNote::Kind::HashingResource, shownName, {}});
                bodyTaken = true;
                std::optional<std::string> hex;
                const BodyEnd end = readBodyToFile(*result.response, digestFile, {}, &job_.stopRequested, limit);
                if (end == BodyEnd::Complete) hex = sha1HexOfFile(digestFile);
                cut = end == BodyEnd::Cut;
                // A cut body keeps what its headers said: a digest and length
                // of the part read would describe no file.
                if (hex) {
                    if (size == "??") size = decimal(std::filesystem::file_size(digestFile, ec));
                    if (date == "??") date = "$" + *hex;
                } else if (!cut) {
                    size = date = "??";
                }
                // The hashed file becomes the work file, so a wanted body is not downloaded twice;
                // a failed rename leaves haveWork false and, with bodyTaken set, the resource is
                // reported unreadable.
                if (wantBody && usable(end)) {
                    std::filesystem::rename(digestFile, work, ec);
                    haveWork = !ec;
                }
                // After a successful rename the file is already gone, and ec only records that.
                std::filesystem::remove(digestFile, ec);
            }
            if (wantBody && !haveWork) {
                // The rest of a body read for its digest is no body.
                if (!bodyTaken) {
                    observer_.addressNote({AddressNote::Kind::ReadingResource, shownName, {}});
                    const BodyEnd end = readBodyToFile(*result.response, work, {}, &job_.stopRequested, limit);
                    cut = end == BodyEnd::Cut;
                    haveWork = usable(end);
                }
                if (!haveWork) {
                    observer_.addressNote({AddressNote::Kind::ResourceUnreadable, shownName, {}});
                    std::filesystem::remove(work, ec);
                }
            }
            // The request is closed here, before the work files are read and style references are
            // followed.
            result.response.reset();

            // An empty or dynamic class extension is replaced by one derived from the content
            // type; ".exe" is kept as it is.
            std::string typeExt = classExtension(address);
            if (typeExt != ".exe" && (typeExt.empty() || isDynamicExtension(typeExt, DynamicUse::ResourceType)))
                typeExt = typeExtensionOfContentType(type, typeExt);
            // A name without a dot, such as "[default]" from an address ending in "/", gets
            // typeExt appended.
            if (!hasExtension(name)) name = "[default]" + typeExt;

            if (typeExt == ".exe") {
                icon = 6;
            } else if (ext == ".ico" && haveWork) {
                // The picture key and bytes go to iconIndex together; the work file is deleted
                // right after it is read.
                icon = static_cast<int>(iconIndex(pictureKey(name), readWholeFile(work)));
                std::filesystem::remove(work, ec);
            } else {
                icon = typeExt.empty() ? 13 : static_cast<int>(iconIndex(typeExt));
            }
            if (ext == ".css" && haveWork) {
                sheet = readWholeFile(work);
                std::filesystem::remove(work, ec);
                haveSheet = true;
            }
        } else {
            size = type = "??";
            const std::string typeExt = classExtension(address);
            icon = typeExt == ".exe" ? 6 : typeExt.empty() ? 13 : static_cast<int>(iconIndex(typeExt));
        }
    } else if (isLocalPath(address) && std::filesystem::is_regular_file(address, ec)) {
        type = localContentType(address);
        const auto bytes = std::filesystem::file_size(address, ec);
        // When the size cannot be read it is "0", which the end of the run counts as unmeasured.
        size = ec ? "0" : decimal(bytes);
        date = localDateField(address);
        name = std::string(fileName(address));
        if (ext == ".exe") {
            icon = 6;
        } else if (ext == ".ico") {
            // A local ".ico" is always read as a picture, without the content type test of the web
            // branch.
            icon = static_cast<int>(iconIndex(pictureKey(name), readWholeFile(address)));
        } else {
            icon = ext.empty() ? 13 : static_cast<int>(iconIndex(ext));
        }
        if (ext == ".css") {
            sheet = readWholeFile(address);
            haveSheet = true;
        }
    } else {
        // Neither a web address nor an existing regular local file: only an error is recorded.
        addError(address, "File not found", referrer);
        return;
    }

    // References are followed before this sheet's row exists; resourcesTried_ ends a sheet that
    // imports itself.
    if (haveSheet) processStyleReferences(address, referrer, convertPageBody(type, sheet).text);
    if (name == "nodata") return;

    // The row index is the count before adding, so the first resource gets "0"; the same text
    // numbers the entry and the record.
    const std::size_t row = model_.resources().size();
    ResourceEntry rowData{name, std::to_string(row), address, displayDate(date), size, type, date, referrer, icon};
    model_.addResource(rowData);
    observer_.resourceAdded(row, rowData);
    showCount(CountedList::Resources, model_.resources().size());
    model_.fileFolders.insert(folderOf(address));
    files_->addResource(ResourceRecord{name, std::to_string(row), address, date, size, referrer, type, icon});
    if (job_.recheck && job_.folders) job_.folders->insertFile(fileEntry(rowData), {true, static_cast<std::uint32_t>(row)}, files_.get());
    if (job_.recheck) observer_.insertIntoFolderTree({address, size, date, type, name, referrer, icon});
    // A cut body is both listed and reported, with the limit in the message.
    if (cut) addError(address, bodyCutMessage(job_.fetch.maxResourceBytes), referrer);
}

}  // namespace corvane
