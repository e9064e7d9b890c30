/*
 * Draws the program's emblem, a ringed disc under a four-armed horn, into any rectangle as vector
 * paths, and renders it at several pixel sizes for the application icon. paintEmblem works in a
 * unit space centred on the rectangle, so the same drawing serves the header's wordmark and every
 * icon size.
 */
#include "app/artwork/Artwork.h"

#include "app/Theme.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace artwork {

namespace {

// One arm of the horn, pointing right from the hub, in a unit-diameter emblem.
QPainterPath hornArm(qreal length, qreal rootWidth, qreal tipWidth)
{
    // Traces one arm: straight sides narrowing from rootWidth at the hub to tipWidth, closed by a
    // half circle of diameter tipWidth centred at x = length.
    QPainterPath arm;
    arm.moveTo(0, -rootWidth / 2);
    arm.lineTo(length, -tipWidth / 2);
    arm.arcTo(QRectF(length - tipWidth / 2, -tipWidth / 2, tipWidth, tipWidth), 90, -180);
    arm.lineTo(0, rootWidth / 2);
    arm.closeSubpath();
    return arm;
}

}  // namespace

void paintEmblem(QPainter& p, const QRectF& bounds)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by the shorter side keeps the emblem round in a non-square rectangle; the disc's
    // radius 0.47 plus half its 0.055 pen reaches 0.4975, just inside the 0.5 edge.
    const qreal d = std::min(bounds.width(), bounds.height());
    p.translate(bounds.center());
    p.scale(d, d);  // unit emblem centred on 0,0

    QRadialGradient disc(QPointF(-0.15, -0.2), 0.7);
    disc.setColorAt(0, theme::kCard.lighter(130));
    disc.setColorAt(1, theme::kDeep);
    p.setPen(QPen(theme::kAccent, 0.055));
    p.setBrush(disc);
    p.drawEllipse(QPointF(0, 0), 0.47, 0.47);

    p.rotate(-30);
    QPainterPath horn;
    const qreal arms[4][2] = {{0.40, 0}, {0.30, 90}, {0.40, 180}, {0.30, 270}};
    for (const auto& arm : arms) {
        QTransform turn;
        turn.rotate(arm[1]);
        horn = horn.united(turn.map(hornArm(arm[0], 0.22, 0.13)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 230, 226));
    p.drawPath(horn);

    p.setBrush(theme::kDeep);
    for (const auto& arm : arms) {
        QTransform turn;
        turn.rotate(arm[1]);
        // Holes run from 0.2 in steps of 0.09 while short of the arm's length: 0.2, 0.29 and 0.38
        // on the long arms, 0.2 and 0.29 on the short ones.
        for (qreal r = 0.2; r < arm[0]; r += 0.09) p.drawEllipse(turn.map(QPointF(r, 0)), 0.025, 0.025);
    }
    p.setBrush(theme::kAccent);
    p.drawEllipse(QPointF(0, 0), 0.1, 0.1);
    p.setBrush(theme::kDeep);
    p.drawEllipse(QPointF(0, 0), 0.035, 0.035);
    p.restore();
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paintEmblem(p, QRectF(0, 0, size, size));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace artwork
