/*
 * Forwards each paint to the stored routine with the widget's current size.
 */
#include "app/ArtPicture.h"

#include <QPainter>

ArtPicture::ArtPicture(Painter painter, QWidget* parent) : QWidget(parent), painter_(std::move(painter)) {}

void ArtPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    painter_(p, size());
}
