#include "config/password_cipher.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/error.h"

namespace corvane {
namespace {

// Vectors made with `openssl enc -aes-192-cfb8`, key = SHA-1 of the
// passphrase + 4 zero bytes, IV = `openssl enc -aes-192-ecb -nopad` of 16 x FF.
struct Vector {
    const char* passphrase;
    const char* password;
    const char* stored;
};
const Vector kVectors[] = {
    {"QuillHarborMistral", "secret", "+ov4waXk"},
    {"QuillHarborMistral", "p@ss word!", "+SaiW2N8rdjbzw=="},
    {"TestPassphraseAbcdef", "secret", "785jNekj"},
};

TEST(PasswordCipher, MatchesIndependentVectorsBothWays) {
    for (const auto& v : kVectors) {
        EXPECT_EQ(encipherPassword(v.password, v.passphrase), v.stored) << v.password;
        EXPECT_EQ(decipherPassword(v.stored, v.passphrase), v.password) << v.stored;
    }
}

TEST(PasswordCipher, EachValueStartsFromTheInitialVector) {
    // Enciphering twice gives the same text: no state carries over.
    EXPECT_EQ(encipherPassword("secret", "QuillHarborMistral"), encipherPassword("secret", "QuillHarborMistral"));
    // The first bytes of a longer password are enciphered as the short one.
    EXPECT_EQ(encipherPassword("secre", "QuillHarborMistral").substr(0, 4),
              encipherPassword("secret", "QuillHarborMistral").substr(0, 4));
}

TEST(PasswordCipher, RoundTripsJapaneseAndEmpty) {
    EXPECT_EQ(decipherPassword(encipherPassword("パスワード", "x"), "x"), "パスワード");
    EXPECT_EQ(encipherPassword("", "x"), "");
    EXPECT_EQ(decipherPassword("", "x"), "");
}

TEST(PasswordCipher, NonBase64RaisesTheMessage) {
    for (const char* bad : {"abc", "+ov4waX", "@@@@"}) {
        try {
            decipherPassword(bad, "x");
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "不正な Base64 フォーマット") << bad;
        }
    }
}

TEST(PasswordCipher, PassphraseComesFromTheEnvironment) {
    unsetenv("CORVANE_PASSPHRASE");
    EXPECT_EQ(passwordPassphrase(), "QuillHarborMistral");
    EXPECT_EQ(encipherPassword("secret"), "+ov4waXk");
    setenv("CORVANE_PASSPHRASE", "TestPassphraseAbcdef", 1);
    EXPECT_EQ(encipherPassword("secret"), "785jNekj");
    EXPECT_EQ(decipherPassword("785jNekj"), "secret");
    unsetenv("CORVANE_PASSPHRASE");
}

}  // namespace
}  // namespace corvane
