#pragma once
#include <string>
#include <string_view>
#include <vector>

// Lines of Chkd.cvx and the queue files Rqsts.cvx and Dele.cvx.
namespace corvane {

// The Chkd line that takes an address out of the checked list again.
std::string deletedCheckLine(std::string_view address);

// The checked list that the lines of Chkd.cvx describe, in order: a
// "[dele]" line removes the last earlier entry of its address.
std::vector<std::string> replayCheckedLines(const std::vector<std::string>& lines);

// The queue a stopped run left: the Rqsts lines with one Dele line taken
// off for each, first to first, the order of Rqsts kept.
std::vector<std::string> remainingQueue(const std::vector<std::string>& requested,
                                        const std::vector<std::string>& dequeued);

}  // namespace corvane
