#pragma once

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QStringList>

// The window's pictures, drawn by the program itself.
namespace artwork {

void paintHeader(QPainter& p, const QSize& size);       // img1, 748 x 251
// The words the header draws, for those who do not see it: its title and its three steps.
QString headerTitle();
QStringList headerSteps();
QRect headerStepsArea(const QSize& size);
void paintFooter(QPainter& p, const QSize& size);       // img2, 760 x 40
void paintEditorPage(QPainter& p, const QSize& size);   // img4, kinds 850 and 438
void paintEditorPage855(QPainter& p, const QSize& size); // img9, kind 855

// The connection indicator, 25 x 25.
QPixmap connectedPicture();
QPixmap notConnectedPicture();

// The product mark: a servo horn in a ring.
void paintEmblem(QPainter& p, const QRectF& bounds);
QIcon applicationIcon();

}  // namespace artwork
