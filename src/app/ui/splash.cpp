/*
 * Builds the start-up window and closes it once another program window takes over; with
 * WA_DeleteOnClose the close also deletes it. Two paths end it: the application's focus window
 * changing to another window, and the splash losing activation after it once had it.
 */
#include "app/ui/splash.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace corvane {

Splash::Splash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Corvane"));
    setFixedSize(436, 279);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* name = new QLabel(QStringLiteral("Corvane"), this);
    QFont big = name->font();
    big.setPointSize(28);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("Version 0.9.9.25 β57 (テスト版)"), this);
    version->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    layout->addStretch(1);
    layout->addWidget(name);
    layout->addStretch(1);
    layout->addWidget(version);

    // Centres on the primary screen: a 436 by 279 window on a 1920 by 1080 screen at the origin
    // moves to (959 − 217, 539 − 139) = (742, 400).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    // Any other window of the program taking the focus ends the splash,
    // also where the platform never activates the splash itself.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        if (w && w != windowHandle()) close();
    });
}

void Splash::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Only a loss of activation after being active closes it, so a splash is not closed before it
    // was ever active.
    if (isActiveWindow()) wasActive_ = true;
    else if (wasActive_) close();
}

}  // namespace corvane
