#pragma once
#include <cstddef>
#include <string_view>

#include "sitedata/folder_tree.h"

namespace corvane {

// Moves a progress bar in at most about a hundred steps, so a window that
// redraws per report is not flooded by a long loop.
class ProgressTicker {
public:
    ProgressTicker(FolderProgress* progress, std::string_view text, std::size_t total)
        : progress_(progress), total_(total), stride_(total > 100 ? (total + 99) / 100 : 1) {
        if (progress_) progress_->begin(text, total);
    }
    void tick() {
        ++done_;
        if (progress_ && done_ % stride_ == 0) progress_->advance(done_);
    }
    void finish() {
        if (!progress_) return;
        progress_->advance(done_ < total_ ? total_ : done_);
        progress_->end();
    }

private:
    FolderProgress* progress_;
    std::size_t total_;
    std::size_t stride_;
    std::size_t done_ = 0;
};

}  // namespace corvane
