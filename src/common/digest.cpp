#include "common/digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace corvane {

std::array<unsigned char, 20> sha1(std::string_view bytes) {
    std::array<unsigned char, 20> md{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), md.data(), &size, EVP_sha1(), nullptr) != 1 ||
        size != md.size()) {
        throw std::runtime_error("SHA-1 digest failed");
    }
    return md;
}

std::string sha1Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(40);
    for (unsigned char b : sha1(bytes)) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

void PageChecksum::add(std::string_view block) {
    // The shift follows the position in the whole body, not in the block.
    for (char c : block) {
        sum_ += static_cast<std::uint64_t>(static_cast<unsigned char>(c)) << (8 * (count_ % 4));
        ++count_;
    }
}

std::uint64_t pageChecksum(std::string_view body) {
    PageChecksum sum;
    sum.add(body);
    return sum.value();
}

}  // namespace corvane
