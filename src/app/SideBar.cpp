/*
 * Builds the side bar: seven push buttons in one column at fixed heights, all styled by one sheet
 * set on the bar, over a rounded panel drawn in paintEvent. Separators are drawn between the
 * button groups.
 */
#include "app/SideBar.h"

#include "app/Theme.h"

#include <QPainter>

namespace {

QString buttonStyle()
{
    // The sheet is set on the bar, so it reaches every child button. The #vgcrnrbtnCornerButton6
    // rules give the Exit button alone its own hover and pressed colours; they depend on the
    // object name that addButton sets.
    return QStringLiteral(R"(
QPushButton {
  color: white; border: 1px solid #4a3d37; border-radius: 3px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b302c, stop:1 #29211e);
}
QPushButton:hover { border-color: #ff8a1f; color: #ffb066; }
QPushButton:pressed { background: #ff8a1f; color: #17100e; border-color: #ff8a1f; }
QPushButton:focus { border: 2px solid #ff8a1f; }
QPushButton:disabled { color: #6d625d; background: #242022; border-color: #2e2a2c; }
QPushButton#vgcrnrbtnCornerButton6:hover { border-color: #e5484d; color: #ff8f92; }
QPushButton#vgcrnrbtnCornerButton6:pressed { background: #e5484d; color: white; }
)");
}

}  // namespace

SideBar::SideBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("vgscn1"));
    setStyleSheet(buttonStyle());
    // Each button is 28 px high. The y values 7, 49, 95, 139, 182, 224 and 265 leave wider gaps
    // where paintEvent draws its separators.
    vgcrnrbtnCornerButton1 = addButton("vgcrnrbtnCornerButton1", QStringLiteral("Read"), 7,
                                       QStringLiteral("Read the servo's parameters (Shift: engineering file)"));
    vgcrnrbtnCornerButton2 = addButton("vgcrnrbtnCornerButton2", QStringLiteral("Write"), 49,
                                       QStringLiteral("Write the parameters to the servo (Shift: engineering file)"));
    vgcrnrbtnCornerButton3 = addButton("vgcrnrbtnCornerButton3", QStringLiteral("Open"), 95,
                                       QStringLiteral("Open a parameter file (.svo)"));
    vgcrnrbtnCornerButton4 = addButton("vgcrnrbtnCornerButton4", QStringLiteral("Save"), 139,
                                       QStringLiteral("Save the parameters to a file (.svo)"));
    vgcrnrbtnCornerButton5 = addButton("vgcrnrbtnCornerButton5", QStringLiteral("UPF"), 182,
                                       QStringLiteral("Update the servo's firmware (.sfw)"));
    vgcrnrbtnCornerButton9 = addButton("vgcrnrbtnCornerButton9", QStringLiteral("Default"), 224,
                                       QStringLiteral("Restore the servo's factory parameters"));
    vgcrnrbtnCornerButton6 = addButton("vgcrnrbtnCornerButton6", QStringLiteral("Exit"), 265,
                                       QStringLiteral("Close the program"));
}

QPushButton* SideBar::addButton(const char* name, const QString& text, int y, const QString& tip)
{
    auto* button = new QPushButton(text, this);
    // The object name is what the sheet's #id selectors match.
    button->setObjectName(QLatin1String(name));
    // Each button sits 10 px from the left edge and is 80 px wide, inside the 105-px bar TForm1
    // places.
    button->setGeometry(10, y, 80, 28);
    button->setFont(theme::buttonFont());
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    return button;
}

void SideBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    p.setBrush(theme::kSideBar);
    // The half-pixel inset puts the 1-px outline on whole pixels inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    // Separators between the groups: servo, file, maintenance, exit.
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // Each line falls in a gap: 86 lies between Write (ending at 77) and Open (starting at 95),
    // 174 between Save (ending at 167) and UPF (at 182), and 258 between Default (ending at 252)
    // and Exit (at 265).
    for (int y : {86, 174, 258}) p.drawLine(QPointF(16, y + 0.5), QPointF(84, y + 0.5));
}
