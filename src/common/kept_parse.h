#pragma once
#include <string>
#include <string_view>

namespace corvane {

// The parsed form of the text last asked for, kept on a copy of that text
// for results that point into it: a crawl asks about one page's base or one
// start folder for every link.
template <class Parsed>
class KeptParse {
public:
    template <class Parse>
    const Parsed& get(std::string_view text, Parse parse) {
        if (!filled_ || kept_ != text) {
            kept_ = text;
            parsed_ = parse(std::string_view(kept_));
            filled_ = true;
        }
        return parsed_;
    }

private:
    std::string kept_;
    Parsed parsed_{};
    bool filled_ = false;
};

}  // namespace corvane
