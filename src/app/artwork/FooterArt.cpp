#include "app/artwork/Artwork.h"

#include "app/Theme.h"

#include <QLinearGradient>

namespace artwork {

// Fills the footer with a vertical gradient from a darkened panel colour to the deep colour, then
// draws a one-pixel line at y 4 that fades to transparent at both ends.
void paintFooter(QPainter& p, const QSize& size)
{
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, theme::kPanel.darker(115));
    ground.setColorAt(1, theme::kDeep);
    p.fillRect(QRect(QPoint(0, 0), size), ground);

    QLinearGradient edge(0, 0, size.width(), 0);
    edge.setColorAt(0, QColor(0, 0, 0, 0));
    edge.setColorAt(0.5, theme::kCardBorder.lighter(130));
    edge.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 4, size.width(), 1), edge);
}

}  // namespace artwork
