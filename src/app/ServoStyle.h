#pragma once

#include <QProxyStyle>

// Fusion with the window's own check boxes and arrows, which the style sheet cannot draw
// without picture files.
class ServoStyle : public QProxyStyle {
public:
    ServoStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
