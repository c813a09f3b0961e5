#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "config/site_values.h"
#include "cli/console_prompter.h"
#include "common/ini.h"

namespace corvane::cli {

// The parameters of a crawl: one start address and the switches
// "/H:1" "/H:0" "/R:" "/C:" "/Q:" (1 or 0), "/G:keyword", "/X", "/U:user",
// "/P:password", "/S:postdata", examined in turn so that later ones win.
struct CrawlParameters {
    std::string address;
    std::vector<std::string> switches;  // in the order given, with their positions kept below
    std::vector<bool> afterAddress;     // parallel: the switch came after the address
    std::optional<int> window;          // --window N
};

// Removes "--window N" (or "--window=N") from args. False with `error` set
// when N is not a whole number from 1 to 16.
bool takeWindowOption(std::vector<std::string>& args, std::optional<int>& window, std::string& error);

// nullopt with `error` set for an unknown switch or a second address.
std::optional<CrawlParameters> parseCrawlParameters(const std::vector<std::string>& args, std::string& error);

// Applies the switches to the options of this run. "/G:" also stores the
// keyword under the address when it follows it; a user name
// and a password given together are stored for the address.
void applyCrawlSwitches(const CrawlParameters& params, IniFile& ini, Settings& settings, SiteValues& site);

int crawlCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err);
// With a NAME, resumes the stopped run of that saved data.
int resumeCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err);
int recheckCommand(const std::vector<std::string>& args, AnswerRule rule, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
