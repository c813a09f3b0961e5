/*
 * Thin wrappers over the "Agent Names" section of an IniFile, which maps each User-Agent string to
 * its origin.
 */
#include "config/agent_names.h"

#include "config/settings.h"

namespace corvane {

std::vector<std::pair<std::string, std::string>> readAgentNames(const IniFile& ini) {
    return ini.entries("Agent Names");
}

void writeDefaultAgentName(IniFile& ini) {
    ini.writeString("Agent Names", kDefaultUserAgent, "Default");
}

void writeChosenAgentName(IniFile& ini, const std::string& agent) {
    // Skipping the default keeps its origin "Default" from being overwritten with "option".
    if (agent.empty() || agent == kDefaultUserAgent) return;
    ini.writeString("Agent Names", agent, "option");
}

void removeAgentName(IniFile& ini, const std::string& agent) {
    ini.deleteKey("Agent Names", agent);
}

}  // namespace corvane
