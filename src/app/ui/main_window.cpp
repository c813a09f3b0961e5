#include "app/ui/main_window.h"

namespace corvane {

TMain::TMain(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Corvane"));
    resize(854, 602);
}

}  // namespace corvane
