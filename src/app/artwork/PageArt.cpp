/*
 * Paints the static backgrounds of the editor pages: a gradient ground, rounded cards with accent
 * titles, dividers and small column heads, all placed by the constants of the layout namespace.
 * paintEditorPage adds two dividers and the TIME and POWER heads to its two cards;
 * paintEditorPage855 draws three titled cards and nothing else.
 */
#include "app/artwork/Artwork.h"

#include "app/EditorLayout.h"
#include "app/Theme.h"

#include <QLinearGradient>

namespace artwork {

namespace {

void paintGround(QPainter& p, const QSize& size)
{
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, theme::kPanel.lighter(108));
    ground.setColorAt(1, theme::kPanel);
    p.fillRect(QRect(QPoint(0, 0), size), ground);
}

void paintCard(QPainter& p, const QRect& card, const QString& title)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, card.top(), 0, card.bottom());
    fill.setColorAt(0, theme::kCard.lighter(106));
    fill.setColorAt(1, theme::kCard);
    p.setPen(QPen(theme::kCardBorder, 1));
    p.setBrush(fill);
    // Insetting by half a pixel puts the one-pixel border on pixel centres, so it draws sharp and
    // inside the card.
    p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // An empty title leaves a plain card, as for the overload card.
    if (title.isEmpty()) return;

    p.setFont(theme::cardTitleFont());
    p.setPen(theme::kAccent);
    p.drawText(QPointF(card.left() + 12, card.top() + 20), title);
}

void paintDivider(QPainter& p, int left, int right, int y)
{
    p.setPen(QPen(theme::kCardBorder, 1));
    p.drawLine(left, y, right, y);
}

void paintSmallHead(QPainter& p, int x, int width, int y, const QString& text)
{
    QFont font = theme::captionFont();
    font.setPixelSize(10);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(font);
    p.setPen(theme::kMuted);
    p.drawText(QRect(x, y, width, 14), Qt::AlignCenter, text);
}

}  // namespace

void paintEditorPage(QPainter& p, const QSize& size)
{
    using namespace layout;
    paintGround(p, size);
    paintCard(p, kParamCard, QStringLiteral("Servo Parameters"));
    // Dividers run 12 pixels in from the card's sides, 10 pixels above kOptionTop and 8 above
    // kLostCaptionTop.
    paintDivider(p, kParamCard.left() + 12, kParamCard.right() - 12, kOptionTop - 10);
    paintDivider(p, kParamCard.left() + 12, kParamCard.right() - 12, kLostCaptionTop - 8);
    paintCard(p, kOverloadCard, {});
    // Each head is centred over its column using that column's own x and width.
    paintSmallHead(p, kLevelTimeX, kLevelTimeWidth, kLevelHeadTop, QStringLiteral("TIME"));
    paintSmallHead(p, kLevelPwmX, kLevelPwmWidth, kLevelHeadTop, QStringLiteral("POWER"));
}

void paintEditorPage855(QPainter& p, const QSize& size)
{
    using namespace layout;
    paintGround(p, size);
    paintCard(p, kParamCard855, QStringLiteral("Servo Parameters"));
    paintCard(p, kIdentityCard855, QStringLiteral("Servo Information"));
    paintCard(p, kAboutCard855, QStringLiteral("What these settings do"));
}

}  // namespace artwork
