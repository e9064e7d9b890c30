/*
 * Draws the window's check boxes and up/down arrows in the theme's colours on top of Fusion. Every
 * other primitive, and every metric except the indicator size, goes to Fusion unchanged.
 * drawPrimitive saves and restores the painter around each element, so the antialiasing, pens and
 * brushes the helpers set do not leak into later drawing.
 */
#include "app/ServoStyle.h"

#include "app/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

void drawCheckIndicator(const QStyleOption& option, QPainter& p)
{
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool on = option.state & QStyle::State_On;
    const bool hover = option.state & QStyle::State_MouseOver;
    // The half-pixel inset keeps the stroked border inside option.rect and aligned to whole
    // pixels.
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);

    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = on ? theme::kAccent : theme::kDeep;
    // When checked or hovered the border uses the accent colour; otherwise it is a lightened card
    // border.
    QColor border = on ? theme::kAccent : (hover ? theme::kAccent : theme::kCardBorder.lighter(175));
    // Disabled overrides both fill and border, whether or not the box is checked.
    if (!enabled) {
        fill = on ? theme::kMuted.darker(160) : theme::kCard.darker(115);
        border = theme::kCardBorder;
    }
    p.setPen(QPen(border, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(box, 3.5, 3.5);

    if (on) {
        QPainterPath tick;
        // The tick's points are fractions of the box. For the 16-px indicator the box spans 0.5 to
        // 15.5, so the tick runs from (4.1, 8.3) to (6.95, 11.3) and then to (12.2, 5.0).
        tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        p.setPen(QPen(enabled ? theme::kDeep : theme::kCard, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

void drawChevron(const QStyleOption& option, QPainter& p, bool up)
{
    const QRectF r = option.rect;
    const QPointF c = r.center();
    // The width is capped at 9 px and at 90% of the shorter side: a 12x8 rect gives w = 7.2 and h
    // = 3.6.
    const qreal w = std::min<qreal>(std::min(r.width(), r.height()) * 0.9, 9.0);
    const qreal h = w / 2;
    // dir flips the shape vertically: for up (dir = -1) the ends sit h/2 below the centre and the
    // tip h/2 above it.
    const qreal dir = up ? -1 : 1;
    QPainterPath chevron;
    chevron.moveTo(c.x() - w / 2, c.y() - dir * h / 2);
    chevron.lineTo(c.x(), c.y() + dir * h / 2);
    chevron.lineTo(c.x() + w / 2, c.y() - dir * h / 2);

    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = option.state & QStyle::State_Enabled;
    p.setPen(QPen(enabled ? theme::kAccent : theme::kMuted.darker(140), 1.8, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
}

}  // namespace

// QProxyStyle takes ownership of the Fusion base style.
ServoStyle::ServoStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ServoStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    painter->save();
    switch (element) {
    case PE_IndicatorCheckBox:
        drawCheckIndicator(*option, *painter);
        break;
    case PE_IndicatorArrowUp:
    case PE_IndicatorSpinUp:
    case PE_IndicatorSpinPlus:
        drawChevron(*option, *painter, true);
        break;
    case PE_IndicatorArrowDown:
    case PE_IndicatorSpinDown:
    case PE_IndicatorSpinMinus:
        drawChevron(*option, *painter, false);
        break;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        break;
    }
    painter->restore();
}

int ServoStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Check box indicators are 16x16, the size the tick's fractions are drawn for.
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) return 16;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
