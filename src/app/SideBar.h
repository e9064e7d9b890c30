#pragma once

#include <QPushButton>
#include <QWidget>

// vgscn1: the side bar with the seven command buttons, top to bottom.
class SideBar : public QWidget {
    Q_OBJECT
public:
    explicit SideBar(QWidget* parent);

    QPushButton* vgcrnrbtnCornerButton1;  // Read
    QPushButton* vgcrnrbtnCornerButton2;  // Write
    QPushButton* vgcrnrbtnCornerButton3;  // Open
    QPushButton* vgcrnrbtnCornerButton4;  // Save
    QPushButton* vgcrnrbtnCornerButton5;  // UPF
    QPushButton* vgcrnrbtnCornerButton9;  // Default
    QPushButton* vgcrnrbtnCornerButton6;  // Exit

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* addButton(const char* name, const QString& text, int y, const QString& tip);
};
