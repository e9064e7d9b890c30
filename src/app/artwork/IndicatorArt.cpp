/*
 * Paints the 25-pixel connection lamp: a soft glow, a shaded bulb and a white glyph, a plug when
 * connected and a cross when not, in the theme's good or bad colour.
 */
#include "app/artwork/Artwork.h"

#include "app/Theme.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace artwork {

namespace {

constexpr int kSide = 25;

QPixmap indicator(const QColor& lamp, bool connected)
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QRadialGradient glow(QPointF(12.5, 12.5), 12.5);
    // Inside 0.55 of the radius the glow keeps the first stop's alpha of 90; from there it fades
    // to nothing at the pixmap's edge.
    glow.setColorAt(0.55, QColor(lamp.red(), lamp.green(), lamp.blue(), 90));
    glow.setColorAt(1, QColor(lamp.red(), lamp.green(), lamp.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(0, 0, kSide, kSide));

    // The highlight's centre lies up and left of the bulb's middle at 12.5, so the bulb looks lit
    // from the upper left.
    QRadialGradient bulb(QPointF(10, 9), 10);
    bulb.setColorAt(0, lamp.lighter(150));
    bulb.setColorAt(1, lamp.darker(140));
    p.setBrush(bulb);
    p.setPen(QPen(lamp.darker(200), 1));
    p.drawEllipse(QPointF(12.5, 12.5), 8.5, 8.5);

    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (connected) {  // a two-pin plug
        p.drawLine(QPointF(10.5, 7.5), QPointF(10.5, 10));
        p.drawLine(QPointF(14.5, 7.5), QPointF(14.5, 10));
        QPainterPath body;
        body.moveTo(8.5, 10.5);
        body.lineTo(16.5, 10.5);
        body.lineTo(16.5, 13);
        body.quadTo(16.5, 15.5, 12.5, 15.5);
        body.quadTo(8.5, 15.5, 8.5, 13);
        body.closeSubpath();
        p.drawPath(body);
        p.drawLine(QPointF(12.5, 15.5), QPointF(12.5, 18));
    } else {  // a cross
        // The two strokes cross at the centre 12.5, each reaching 3 pixels either way.
        p.drawLine(QPointF(9.5, 9.5), QPointF(15.5, 15.5));
        p.drawLine(QPointF(15.5, 9.5), QPointF(9.5, 15.5));
    }
    return pixmap;
}

}  // namespace

QPixmap connectedPicture() { return indicator(theme::kGood, true); }
QPixmap notConnectedPicture() { return indicator(theme::kBad, false); }

}  // namespace artwork
