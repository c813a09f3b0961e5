#pragma once
#include <QWidget>

namespace corvane {

// The start-up window: black, borderless, on top, centred; it goes as soon
// as another window of the program becomes active.
class Splash : public QWidget {
    Q_OBJECT
public:
    explicit Splash(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool wasActive_ = false;
};

}  // namespace corvane
