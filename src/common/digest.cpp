/*
 * Computes SHA-1 through OpenSSL's EVP interface, either in one call or block by block through
 * Sha1. Also computes a positional byte sum for page bodies, fed block by block through
 * PageChecksum. Every OpenSSL failure, and any digest whose length is not 20 bytes, throws
 * std::runtime_error.
 */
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

namespace {

template <class Bytes>
std::string upperHex(const Bytes& digest) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(40);
    for (unsigned char b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

}  // namespace

std::string sha1Hex(std::string_view bytes) { return upperHex(sha1(bytes)); }

// The context is freed here because a throwing constructor never reaches the destructor;
// EVP_MD_CTX_free accepts null.
Sha1::Sha1() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_sha1(), nullptr) != 1) {
        EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_));
        throw std::runtime_error("SHA-1 digest failed");
    }
}

Sha1::~Sha1() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void Sha1::add(std::string_view block) {
    if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), block.data(), block.size()) != 1)
        throw std::runtime_error("SHA-1 digest failed");
}

// Finishes the digest in the context, so later add or hex calls do not continue the same sum.
std::string Sha1::hex() {
    std::array<unsigned char, 20> md{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), md.data(), &size) != 1 || size != md.size())
        throw std::runtime_error("SHA-1 digest failed");
    return upperHex(md);
}

void PageChecksum::add(std::string_view block) {
    // The shift follows the position in the whole body, not in the block.
    for (char c : block) {
        // count_ spans blocks, so adding "ab" then "c" equals adding "abc". Bytes 1, 2 give 1 + (2
        // << 8) = 513, and the fifth byte shifts by 0 again.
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
