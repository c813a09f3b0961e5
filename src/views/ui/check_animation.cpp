/*
 * Draws four 16-pixel frames of a ring of four dots, one frame per dot: each paints its own step's
 * dot dark blue and the rest pale, so cycling them moves the dark dot clockwise.
 */
#include "views/ui/check_animation.h"

#include <QPainter>
#include <QPixmap>

namespace corvane {

std::array<QIcon, 4> checkAnimationFrames() {
    constexpr int kSize = 16;
    // Clockwise from the top.
    constexpr QPointF kDots[4] = {{8, 3.5}, {12.5, 8}, {8, 12.5}, {3.5, 8}};
    std::array<QIcon, 4> frames;
    for (int step = 0; step < 4; ++step) {
        QPixmap picture(kSize, kSize);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int dot = 0; dot < 4; ++dot) {
            painter.setBrush(dot == step ? QColor(0, 90, 200) : QColor(170, 190, 220));
            painter.drawEllipse(kDots[dot], 2.6, 2.6);
        }
        // Ending the painter finishes the drawing before the pixmap is turned into the icon.
        painter.end();
        frames[static_cast<std::size_t>(step)] = QIcon(picture);
    }
    return frames;
}

}  // namespace corvane
