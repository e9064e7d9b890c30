#pragma once

#include <QWidget>

// A transparent click area over the artwork that opens one of the project's pages. It draws a
// pill with its caption and an outward arrow, or a help mark, inside `content`, brighter while
// hovered; the caption is its tool tip too.
class LinkArea : public QWidget {
    Q_OBJECT
public:
    enum class Look { Pill, HelpMark };
    LinkArea(Look look, const QString& caption, QRect content, QWidget* parent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Hovered or focused: the focus ring is the hover look.
    bool lit() const { return hovered_ || hasFocus(); }
    void paintPill(QPainter& p, const QColor& ink) const;
    void paintHelpMark(QPainter& p, const QColor& ink) const;

    Look look_;
    QString caption_;
    QRect content_;
    bool hovered_ = false;
};
