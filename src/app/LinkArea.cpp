/*
 * Draws a clickable link area, either as a help mark or as a pill with a caption and an arrow. It
 * is lit while hovered or focused. It emits clicked on a left release inside it, on Space, Return
 * or Enter, or through the accessibility press action. hovered_ is set by the enter and leave
 * events, and each of them repaints.
 */
#include "app/LinkArea.h"

#include "app/AccessibleRoles.h"
#include "app/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

LinkArea::LinkArea(Look look, const QString& caption, QRect content, QWidget* parent)
    : QWidget(parent), look_(look), caption_(caption), content_(content)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(caption);
    // Reachable by Tab and opened with Space or Enter, like a button.
    setFocusPolicy(Qt::TabFocus);
    accessible::setPress(this, QAccessible::Link, [this] { emit clicked(); });
    setAccessibleName(caption);
    setAccessibleDescription(QStringLiteral("Opens the page in the web browser"));
}

void LinkArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The lit accent colour or the muted colour. It draws the help mark's ring and glyph, and the
    // pill's arrow.
    const QColor ink = lit() ? theme::kAccent : theme::kMuted;
    if (look_ == Look::HelpMark)
        paintHelpMark(p, ink);
    else
        paintPill(p, ink);
}

void LinkArea::paintHelpMark(QPainter& p, const QColor& ink) const
{
    // Inset 1.5 on each side, so the 1.6-wide stroke, which reaches 0.8 past the path, stays
    // inside content_.
    const QRectF box = QRectF(content_).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(ink, 1.6));
    p.setBrush(lit() ? QColor(255, 138, 31, 40) : QColor(0, 0, 0, 0));
    p.drawEllipse(box);
    QFont font = theme::captionFont();
    // The glyph is about two thirds of the circle: content 24 high gives a box 21 high and a
    // 13-pixel font.
    font.setPixelSize(int(box.height() * 0.65));
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
}

void LinkArea::paintPill(QPainter& p, const QColor& ink) const
{
    const QRectF box = QRectF(content_).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(lit() ? theme::kAccent : theme::kCardBorder.lighter(130), 1));
    p.setBrush(lit() ? QColor(255, 138, 31, 30) : QColor(0, 0, 0, 60));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    QFont font = theme::captionFont();
    font.setPixelSize(12);
    p.setFont(font);
    const qreal arrow = 8, gap = 6;
    // Caption, gap and arrow are centred as one run. A 90-pixel caption gives width 104, starting
    // 52 left of the box centre.
    const qreal width = QFontMetricsF(font).horizontalAdvance(caption_) + gap + arrow;
    const qreal x = box.center().x() - width / 2;
    p.setPen(lit() ? theme::kText : theme::kText.darker(115));
    p.drawText(QRectF(x, box.top(), width, box.height()), Qt::AlignVCenter | Qt::AlignLeft, caption_);

    // An arrow pointing out of the window.
    const QPointF tip(x + width, box.center().y() - arrow / 2);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(tip, tip + QPointF(-arrow, arrow));
    p.drawLine(tip, tip + QPointF(-arrow * 0.6, 0));
    p.drawLine(tip, tip + QPointF(0, arrow * 0.6));
}

void LinkArea::mousePressEvent(QMouseEvent* event)
{
    event->accept();  // so that the release comes here
}

void LinkArea::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release still inside the area counts, so pressing and dragging off it clicks
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void LinkArea::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: emit clicked(); break;
    // Other keys go to QWidget's handler, which ignores them so that they reach the parent.
    default: QWidget::keyPressEvent(event);
    }
}

void LinkArea::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void LinkArea::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}
