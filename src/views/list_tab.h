#pragma once

#include "crawl/crawl_control.h"

namespace corvane {

// The five list tabs, in the order the window shows them.
enum class ListTab { Pages, Resources, ExternalLinks, Errors, Redirects };

// The list that explains why other work keeps a run from starting.
inline ListTab tabExplaining(const BusyWork& busy) {
    return busy.linkCheck ? ListTab::ExternalLinks : ListTab::Resources;
}

}  // namespace corvane
