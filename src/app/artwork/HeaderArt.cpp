/*
 * Paints the window's header picture and supplies its words as plain text. paintHeader layers a
 * gradient ground, a faint diagonal texture, an accent stripe, the emblem wordmark, a servo
 * drawing, a framed log area and three numbered steps, each painted over the ones before. The
 * steps' words come from headerSteps, and headerStepsArea returns the strip they are drawn in, so
 * the drawn and the readable text share one source and, through kStepsRise, one position.
 */
#include "app/artwork/Artwork.h"

#include "app/Theme.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace artwork {

namespace {

// The frame sits 4 pixels outside the named area on each side: 20 - 4 = 16, 88 - 4 = 84, 697 + 8 =
// 705 and 129 + 8 = 137.
constexpr QRectF kLogFrame{16, 84, 705, 137};  // around cxm1 (20,88; 697 x 129)
const QString kTagline = QStringLiteral("Setup and firmware tool for programmable digital servos");
constexpr int kStepsRise = 26;  // the steps' top above the header's bottom

void paintTexture(QPainter& p, const QSize& size)
{
    p.setPen(QPen(QColor(255, 255, 255, 7), 1));
    // Each line climbs one pixel up per pixel right from the bottom edge; starting at x = -height
    // lets the first lines still cross the top-left corner, so the hatching covers the whole
    // picture at 6-pixel spacing.
    for (int x = -size.height(); x < size.width(); x += 6) p.drawLine(x, size.height(), x + size.height(), 0);
}

void paintWordmark(QPainter& p)
{
    paintEmblem(p, QRectF(20, 14, 54, 54));

    QFont big(QStringLiteral("Arial"));
    big.setStyleHint(QFont::SansSerif);
    big.setPixelSize(27);
    big.setBold(true);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(big);
    const QString first = QStringLiteral("SERVO");
    p.setPen(theme::kText);
    p.drawText(QPointF(86, 44), first);
    // The second word starts after the first's measured advance plus 8 pixels, so the gap holds
    // whatever font is actually used in place of Arial.
    const qreal firstWidth = QFontMetricsF(big).horizontalAdvance(first);
    p.setPen(theme::kAccent);
    p.drawText(QPointF(86 + firstWidth + 8, 44), QStringLiteral("PROGRAMMER"));

    QFont small = theme::textFont();
    small.setPixelSize(12);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(small);
    p.setPen(theme::kMuted);
    p.drawText(QPointF(87, 63), kTagline);
}

// A standard-size servo seen from the side, horn on top.
void paintServo(QPainter& p, const QPointF& origin)
{
    // Every coordinate below is relative to origin; save and restore keep this translation and the
    // antialiasing from reaching the rest of the header.
    p.save();
    p.translate(origin);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient body(0, 20, 0, 66);
    body.setColorAt(0, QColor(62, 58, 60));
    body.setColorAt(1, QColor(28, 26, 28));
    p.setPen(QPen(QColor(90, 84, 86), 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(12, 20, 92, 46), 4, 4);

    QLinearGradient flange(0, 32, 0, 40);
    flange.setColorAt(0, QColor(78, 72, 74));
    flange.setColorAt(1, QColor(40, 37, 39));
    p.setBrush(flange);
    p.drawRoundedRect(QRectF(0, 32, 116, 8), 2, 2);
    p.setBrush(theme::kDeep);
    p.setPen(Qt::NoPen);
    // Mounting holes near the flange ends, centred at x 6 and 110.
    for (qreal x : {4.0, 108.0}) p.drawEllipse(QPointF(x + 2, 36), 2, 2);

    p.setPen(QPen(QColor(90, 84, 86), 1));
    p.setBrush(QColor(50, 47, 49));
    p.drawRoundedRect(QRectF(20, 12, 34, 9), 2, 2);   // gear housing
    p.setBrush(QColor(200, 196, 190));
    p.drawRect(QRectF(33, 6, 8, 6));                   // output spline
    QLinearGradient horn(0, 1, 0, 7);
    horn.setColorAt(0, theme::kAccent);
    horn.setColorAt(1, theme::kAccentDark);
    p.setBrush(horn);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(8, 1, 58, 6), 3, 3);

    QFont label = theme::captionFont();
    label.setPixelSize(9);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(label);
    p.setPen(theme::kAccent);
    p.drawText(QRectF(12, 44, 92, 12), Qt::AlignCenter, QStringLiteral("HV DIGITAL"));
    p.setPen(QPen(theme::kAccent, 1));
    p.drawLine(QPointF(30, 58), QPointF(86, 58));

    p.setPen(QPen(QColor(20, 18, 18), 2));                   // servo lead
    p.setBrush(Qt::NoBrush);
    QPainterPath lead;
    lead.moveTo(104, 58);
    lead.cubicTo(118, 58, 116, 74, 128, 74);
    p.drawPath(lead);
    p.restore();
}

// Three numbered steps in the strip below the log.
void paintSteps(QPainter& p, const QSize& size)
{
    const QStringList steps = headerSteps();
    QFont number = theme::captionFont();
    number.setPixelSize(11);
    QFont text = theme::textFont();
    text.setPixelSize(12);
    qreal x = 22;
    // With the 251-pixel header the circles' top is at 225, inside headerStepsArea's strip from
    // 223 to 243.
    const qreal y = size.height() - kStepsRise;
    // Exactly three steps are drawn, matching the three strings headerSteps returns.
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::kAccent);
        p.drawEllipse(QRectF(x, y, 16, 16));
        p.setPen(theme::kDeep);
        p.setFont(number);
        p.drawText(QRectF(x, y, 16, 16), Qt::AlignCenter, QString::number(i + 1));
        p.setFont(text);
        p.setPen(theme::kMuted);
        p.drawText(QPointF(x + 22, y + 12.5), steps[i]);
        // Each next step starts after the 22-pixel offset to the text, the text's measured width
        // and a 26-pixel gap.
        x += 22 + QFontMetricsF(text).horizontalAdvance(steps[i]) + 26;
    }
}

}  // namespace

QString headerTitle() { return QStringLiteral("Servo Programmer: ") + kTagline; }

QStringList headerSteps()
{
    return {QStringLiteral("Plug in the adapter"), QStringLiteral("Attach a servo"), QStringLiteral("Read, tune, Write")};
}

// Starts two pixels above the circles' top and is 20 high, so the 16-pixel circles fit inside it.
QRect headerStepsArea(const QSize& size) { return {16, size.height() - kStepsRise - 2, 560, 20}; }

void paintHeader(QPainter& p, const QSize& size)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, theme::kDeep);
    sky.setColorAt(1, theme::kPanel);
    p.fillRect(QRect(QPoint(0, 0), size), sky);
    paintTexture(p, size);

    QLinearGradient stripe(0, 0, size.width(), 0);
    stripe.setColorAt(0, theme::kAccent);
    stripe.setColorAt(0.6, theme::kAccentDark);
    stripe.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 0, size.width(), 3), stripe);

    paintWordmark(p);
    paintServo(p, QPointF(598, 6));

    p.setPen(QPen(theme::kCardBorder, 1));
    p.setBrush(theme::kLogBackground);
    p.drawRoundedRect(kLogFrame, 8, 8);

    paintSteps(p, size);
}

}  // namespace artwork
