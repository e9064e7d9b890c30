#pragma once

#include <QWidget>

// A transparent click area over the artwork that opens one of the project's pages. It draws
// its caption (or a help mark when the caption is "?") inside `content`, brighter while hovered.
class LinkArea : public QWidget {
    Q_OBJECT
public:
    LinkArea(QString caption, QRect content, QWidget* parent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString caption_;
    QRect content_;
    bool hovered_ = false;
};
