/*
 * Enciphers and deciphers stored passwords with AES-192 in CFB-8 mode through OpenSSL EVP. The key
 * is the SHA-1 digest of the passphrase padded with zeros to 24 bytes, and the IV is a block of
 * 0xFF bytes encrypted in ECB mode under that key, so both follow from the passphrase alone. Text
 * is converted between UTF-8 and CP932 around the cipher, and the ciphertext is carried as Base64.
 */
#include "config/password_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "common/base64.h"
#include "common/digest.h"
#include "common/encoding.h"
#include "common/error.h"

namespace corvane {
namespace {

constexpr const char* kBuiltInPassphrase = "QuillHarborMistral";

using Key = std::array<unsigned char, 24>;
using Block = std::array<unsigned char, 16>;

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Wipes key material when the work is done.
template <class T>
struct Wiped {
    T value{};
    // Runs on the exception paths too, so a failed cipher call still wipes the key and IV.
    ~Wiped() { OPENSSL_cleanse(value.data(), value.size()); }
};

void deriveKey(std::string_view passphrase, Key& key) {
    auto digest = sha1(passphrase);
    key.fill(0);
    // The 20-byte digest fills the front of the 24-byte key; the last 4 bytes stay zero from
    // fill(0).
    std::copy(digest.begin(), digest.end(), key.begin());
    OPENSSL_cleanse(digest.data(), digest.size());
}

Ctx newContext() {
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw Error("暗号化の準備に失敗しました");
    return ctx;
}

void initialVector(const Key& key, Block& iv) {
    Ctx ctx = newContext();
    Block ones;
    ones.fill(0xFF);
    int len = 0;
    // Padding is off, so one full block in gives exactly one block out; anything else throws.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_192_ecb(), nullptr, key.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_EncryptUpdate(ctx.get(), iv.data(), &len, ones.data(), static_cast<int>(ones.size())) != 1 ||
        len != static_cast<int>(iv.size()))
        throw Error("暗号化の準備に失敗しました");
}

std::string cfb8(std::string_view input, std::string_view passphrase, bool encrypt) {
    Wiped<Key> key;
    Wiped<Block> iv;
    deriveKey(passphrase, key.value);
    initialVector(key.value, iv.value);
    Ctx ctx = newContext();
    // CFB-8 works byte by byte, so the output has the input's length and no final call is needed.
    std::string out(input.size(), '\0');
    int len = 0;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_192_cfb8(), nullptr, key.value.data(), iv.value.data(),
                          encrypt ? 1 : 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1)
        throw Error("暗号化に失敗しました");
    return out;
}

}  // namespace

std::string passwordPassphrase() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("CORVANE_PASSPHRASE"); env && *env) return env;
    return kBuiltInPassphrase;
}

std::string encipherPassword(std::string_view password, std::string_view passphrase) {
    // An empty password is stored as an empty string and never goes through the cipher.
    if (password.empty()) return {};
    std::string plain = utf8ToCp932(password);
    std::string cipher = cfb8(plain, passphrase, true);
    // The CP932 plaintext is wiped once the ciphertext exists.
    OPENSSL_cleanse(plain.data(), plain.size());
    return base64Encode(cipher);
}

std::string encipherPassword(std::string_view password) {
    return encipherPassword(password, passwordPassphrase());
}

std::string decipherPassword(std::string_view stored, std::string_view passphrase) {
    if (stored.empty()) return {};
    std::string cipher = base64Decode(stored);
    std::string plain = cfb8(cipher, passphrase, false);
    std::string text = cp932ToUtf8(plain);
    OPENSSL_cleanse(plain.data(), plain.size());
    return text;
}

std::string decipherPassword(std::string_view stored) {
    return decipherPassword(stored, passwordPassphrase());
}

}  // namespace corvane
