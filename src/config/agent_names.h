#pragma once
#include <string>
#include <utility>
#include <vector>

#include "common/ini.h"

namespace corvane {

// Section "Agent Names": a User-Agent string and its origin ("Default",
// "MSIE" or "option").
std::vector<std::pair<std::string, std::string>> readAgentNames(const IniFile& ini);
// Written at every start. This platform has no system browser agent to add.
void writeDefaultAgentName(IniFile& ini);
// The agent in use after the settings dialog's OK.
void writeChosenAgentName(IniFile& ini, const std::string& agent);
void removeAgentName(IniFile& ini, const std::string& agent);

}  // namespace corvane
