#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// The date, extension and type fields of a file as the lists show them.
namespace corvane {

// The date shown in a row: the date-time text of a "*" field, else the field.
std::string displayDate(const std::string& dateField);
// Lower-case extension of the address's file name without its query: "" when none.
std::string plainExtension(std::string_view address);
// A local file's date field and content type.
std::string localDateField(const std::filesystem::path& file);
std::string localContentType(std::string_view address);

}  // namespace corvane
