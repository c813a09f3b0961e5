#pragma once
#include <string>
#include <string_view>

// The names of saved site data. A name becomes a folder name, the file
// name of its description and a section and key of CORVX.ini, so a name
// that would break any of these is refused wherever one is accepted.
namespace corvane {

// Why the name cannot be used, as a message for the user; empty when it can.
// Refused: empty; blanks at either end (the INI reader trims them); "/" or
// "\"; "." and "..", which name a folder other than their own; control
// characters; "[", "]" and "=", which would split the INI line; characters
// that code page 932 cannot hold (the INI file would store "?"); and the
// names of the configuration file's own sections, which the data's
// section would be mixed into and erased with.
std::string nameRefusal(std::string_view name);

// "TMP_", "_TEMPORARYDATA" and "HTML", without regard to case.
bool isReservedName(std::string_view name);

// Characters the rename page refuses: / : \ ? * < > " |
bool hasRenameForbiddenCharacter(std::string_view name);

// The Save as prefill: the start page's title trimmed, with \ / : , ; * ? " < > |
// replaced by "_". Characters no name may hold (control characters, "[",
// "]", "=") become "_" too, and a title "." or ".." gives an empty name,
// so that the prefill never suggests a name the dialog then refuses.
std::string prefillName(std::string_view title);

}  // namespace corvane
