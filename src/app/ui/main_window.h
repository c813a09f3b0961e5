#pragma once
#include <QMainWindow>

namespace corvane {

// The main window (`TMain`); the shell grows around it.
class TMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TMain(QWidget* parent = nullptr);
};

}  // namespace corvane
