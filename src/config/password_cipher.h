#pragma once
#include <string>
#include <string_view>

// Passwords in the configuration file: AES-192 in CFB mode with 8-bit
// feedback, keyed by the SHA-1 of a passphrase, written as Base64.
namespace corvane {

// CORVANE_PASSPHRASE when set, else the built-in passphrase that older
// files were written with.
std::string passwordPassphrase();

std::string encipherPassword(std::string_view password, std::string_view passphrase);
std::string encipherPassword(std::string_view password);
// Throws corvane::Error("不正な Base64 フォーマット") for text that is not Base64.
std::string decipherPassword(std::string_view stored, std::string_view passphrase);
std::string decipherPassword(std::string_view stored);

}  // namespace corvane
