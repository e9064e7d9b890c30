#pragma once

#include <QWidget>

// img1 of Form2: the dialog's background picture, drawn in the main window's dark theme.
// Pressing a mouse button on it drags the borderless dialog (see TForm2).
class Form2Picture : public QWidget {
    Q_OBJECT
public:
    explicit Form2Picture(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
