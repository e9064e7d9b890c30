#pragma once

#include <QWidget>
#include <functional>

// A picture of the window (header, footer, page background) painted by one artwork routine.
class ArtPicture : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&, const QSize&)>;
    ArtPicture(Painter painter, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
};
