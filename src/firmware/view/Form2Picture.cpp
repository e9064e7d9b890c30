/*
 * Paints the model dialog's background: a dark vertical gradient, an amber top rule, a warning
 * triangle, the title, and a thin separator and frame, all with antialiasing.
 */
#include "firmware/view/Form2Picture.h"

#include "ui/Colours.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using namespace theme;

void paintWarningSign(QPainter& p, const QRectF& box)
{
    QPainterPath triangle;
    triangle.moveTo(box.center().x(), box.top());
    triangle.lineTo(box.right(), box.bottom());
    triangle.lineTo(box.left(), box.bottom());
    triangle.closeSubpath();
    p.setPen(QPen(kAccentDark, 1.5));
    p.setBrush(kAccent);
    p.drawPath(triangle);
    // The round cap turns the zero-length drawPoint into a round dot under the bar.
    p.setPen(QPen(kDeep, 2.6, Qt::SolidLine, Qt::RoundCap));
    const qreal x = box.center().x();
    // The bar runs from 35 to 68 percent of the box's height and the dot sits at 84 percent, both
    // inside the triangle.
    p.drawLine(QPointF(x, box.top() + box.height() * 0.35), QPointF(x, box.top() + box.height() * 0.68));
    p.drawPoint(QPointF(x, box.top() + box.height() * 0.84));
}

}  // namespace

Form2Picture::Form2Picture(QWidget* parent) : QWidget(parent) {}

void Form2Picture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();

    QLinearGradient background(0, 0, 0, area.height());
    background.setColorAt(0, kDeep);
    background.setColorAt(1, kPanel);
    p.fillRect(area, background);

    p.fillRect(QRectF(0, 0, area.width(), 3), kAccent);  // the header's amber rule
    paintWarningSign(p, QRectF(16, 13, 24, 21));

    QFont title(QStringLiteral("Arial"));
    title.setStyleHint(QFont::SansSerif);
    title.setPixelSize(15);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QPointF(50, 30), QStringLiteral("Firmware update"));

    p.setPen(QPen(kCardBorder, 1));
    // Half-pixel coordinates put the one-pixel lines on pixel centres, so they stay sharp under
    // antialiasing.
    p.drawLine(QPointF(16, 41.5), QPointF(area.width() - 16, 41.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
}
