#pragma once
#include <cstdint>
#include <string_view>

// The loading window of the finaliser and the loader (and of saving): a
// text, a gauge and the end of the window. The texts are complete as they
// are to be shown; a window may pump its messages in any call.
namespace corvane {

class SiteDataProgress {
public:
    virtual ~SiteDataProgress() = default;
    // Shows the window when hidden.
    virtual void text(std::string_view text) { (void)text; }
    // `position` of `total`; the loader's fixed stages use a total of 100.
    virtual void gauge(std::uint64_t position, std::uint64_t total) { (void)position, (void)total; }
    virtual void close() {}
};

inline SiteDataProgress& silentProgress() {
    static SiteDataProgress none;
    return none;
}

}  // namespace corvane
