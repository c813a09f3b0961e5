#pragma once

class QSplitter;

namespace corvane {

// Gives a horizontal splitter's first pane `width` pixels and the rest to the
// others. A splitter that has no width of its own yet (a window not shown)
// takes it at its first resize, since sizes given before are only shares.
void setFirstPaneWidth(QSplitter* splitter, int width);

}  // namespace corvane
