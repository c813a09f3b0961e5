/*
 * Lists, reads and writes CORVX.ini in the program folder, after migrating the older
 * configuration. A wrong number of words for a verb gives the usage text and exit code 2, and an
 * Error from the file work gives exit code 1.
 */
#include "cli/config_command.h"

#include <ostream>

#include "config/config_migration.h"
#include "config/password_cipher.h"
#include "config/settings.h"
#include "cli/cli.h"
#include "common/ascii.h"
#include "common/error.h"
#include "common/ini.h"
#include "common/program_folder.h"

namespace corvane::cli {
namespace {

constexpr const char* kUsage =
    "usage: corvane-cli config list [SECTION]\n"
    "       corvane-cli config get SECTION KEY\n"
    "       corvane-cli config set SECTION KEY VALUE\n";

// Values that the file keeps enciphered; they are set in clear and shown
// only as stored.
bool isPassword(const std::string& section, const std::string& key) {
    // Every key of the network password section counts as a password, not only the keys the
    // settings table knows.
    if (equalsNoCase(section, "network password")) return true;
    const SettingKey* k = findSettingKey(section, key);
    return k && k->kind == SettingKey::Password;
}

void printSection(std::ostream& out, const IniSection& section) {
    for (const auto& [key, value] : section.entries) out << key << "=" << value << "\n";
}

}  // namespace

int configCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return kExitUsage;
    }
    const std::string& verb = args[0];
    const bool validShape = (verb == "list" && args.size() <= 2) || (verb == "get" && args.size() == 3) ||
                            (verb == "set" && args.size() == 4);
    if (!validShape) {
        err << kUsage;
        return kExitUsage;
    }
    try {
        const auto folder = programFolder();
        migrateConfig(folder);
        IniFile ini(folder / "CORVX.ini");
        if (verb == "list") {
            for (const auto& section : ini.readAll()) {
                // When a section is given, it is matched without regard to case and only its
                // entries are printed, with no header. An unknown section prints nothing and still
                // returns 0.
                if (args.size() == 2) {
                    if (!equalsNoCase(section.name, args[1])) continue;
                    printSection(out, section);
                    break;
                }
                out << "[" << section.name << "]\n";
                printSection(out, section);
            }
            return kExitOk;
        }
        const std::string& section = args[1];
        const std::string& key = args[2];
        if (verb == "get") {
            // A stored value wins; otherwise a known setting prints its default, so an unset known
            // key still prints a value.
            if (ini.keyExists(section, key)) {
                out << ini.readString(section, key) << "\n";
                return kExitOk;
            }
            if (const SettingKey* k = findSettingKey(section, key)) {
                out << defaultText(*k) << "\n";
                return kExitOk;
            }
            err << "corvane-cli: [" << section << "] " << key << " is not set\n";
            return kExitFailed;
        }
        const std::string& value = args[3];
        // Passwords are enciphered before writing; other values are written as given.
        ini.writeString(section, key, isPassword(section, key) ? encipherPassword(value) : value);
        return kExitOk;
    } catch (const Error& e) {
        err << "corvane-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace corvane::cli
