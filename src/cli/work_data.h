#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "cli/cli_session.h"
#include "cli/console_prompter.h"
#include "config/settings.h"
#include "sitedata/change_set.h"
#include "sitedata/data_folder_lock.h"
#include "sitedata/site_model.h"

namespace corvane::cli {

// What the commands on one loaded data set share: the data loaded as
// `open` loads it, the last run's folder held until its files are written,
// and NAME saved over at the end. Each step gives the exit status when the
// command ends there.
class WorkData {
public:
    WorkData(std::ostream& err, AnswerRule rule);

    // kExitUsage for the last run's folder named as NAME (it is --last).
    std::optional<int> load(const std::string& nameArg);
    std::optional<int> holdLastRun();
    Settings settings() const;
    // After the store: NAME saved over with the run's changes.
    std::optional<int> saveOver(ChangeSet& log);

    Session session;
    ConsolePrompter prompter;
    LineProgress progress;
    bool last = false;
    SiteModel model;
    std::unique_ptr<DataFolderLock> lock;

private:
    std::ostream& err_;
};

}  // namespace corvane::cli
