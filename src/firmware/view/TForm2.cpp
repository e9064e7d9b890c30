/*
 * Builds the borderless model dialog once and reuses it. AskModel resets the answer, fills in and
 * fits the question, places the dialog and runs it modally until a button or some other close ends
 * it. The Yes and No buttons only record the answer in Confirmed and close the dialog, so AskModel
 * reads the answer once exec returns.
 */
#include "firmware/view/TForm2.h"

#include "firmware/FirmwareMessages.h"

#include "firmware/view/Form2Picture.h"
#include "ui/WindowMover.h"

#include <QFont>
#include <algorithm>
#include <QLabel>
#include <QPushButton>

namespace {

QFont sansSerif(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QPushButton* makeButton(const QString& text, int left, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(left, 138, 113, 33);
    button->setFont(sansSerif(13, true));
    return button;
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(442, 196);
    setFont(sansSerif(11, false));
    setModal(true);

    img1 = new Form2Picture(this);
    // The picture covers the whole dialog and carries the label, and dragging on it moves the
    // dialog.
    img1->setGeometry(rect());
    (new WindowMover(*this))->addHandle(img1);  // img1MouseDown

    // The text set here is only a placeholder; AskModel replaces it on every showing.
    ilbl1 = new QLabel(questionText(QStringLiteral("%1")), img1);
    ilbl1->setGeometry(16, 48, 417, 64);
    ilbl1->setTextFormat(Qt::PlainText);  // the model name comes from the file: never markup
    ilbl1->setWordWrap(true);
    ilbl1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont arial(QStringLiteral("Arial"));
    arial.setStyleHint(QFont::SansSerif);
    arial.setPixelSize(13);
    ilbl1->setFont(arial);
    ilbl1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    btn1 = makeButton(QStringLiteral("Yes"), 56, this);
    btn2 = makeButton(QStringLiteral("No"), 264, this);
    setTabOrder(btn1, btn2);
    setAccessibleName(QStringLiteral("Firmware model question"));
    btn1->setAccessibleName(QStringLiteral("Yes"));
    btn1->setAccessibleDescription(QStringLiteral("Update the servo with the firmware chosen"));
    btn2->setAccessibleName(QStringLiteral("No"));
    btn2->setAccessibleDescription(QStringLiteral("Stop the update; nothing is written to the servo"));
    connect(btn1, &QPushButton::clicked, this, &TForm2::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm2::btn2Click);
}

QString TForm2::questionText(const QString& modelName)
{
    return fwmsg::modelQuestion(modelName);
}

bool TForm2::AskModel(const QString& modelName, const QPoint& mainWindowTopLeft)
{
    // Resetting first means that closing the dialog by any means other than Yes reads as No.
    Confirmed = 0;
    ilbl1->setText(questionText(modelName));
    // A screen reader says the question when the dialog opens.
    setAccessibleDescription(ilbl1->text());
    // Fitting comes after setText because heightForWidth depends on the new question.
    fitMessage();
    move(mainWindowTopLeft + QPoint(170, 200));
    exec();
    return Confirmed != 0;
}

// The message keeps its designed 417 x 64 box when the font fits it there; a wider font (where
// Arial is missing) may take the room down to the buttons rather than cut the question short.
void TForm2::fitMessage()
{
    constexpr int kDesignedHeight = 64;
    // 138 is the buttons' top and 48 the label's, leaving 86 pixels: a need of 40 keeps the height
    // at 64, and a need of 120 is cut to 86.
    constexpr int kRoomAboveButtons = 138 - 48 - 4;
    const int needed = ilbl1->heightForWidth(ilbl1->width());
    ilbl1->resize(ilbl1->width(), std::clamp(needed, kDesignedHeight, kRoomAboveButtons));
}

void TForm2::btn1Click()
{
    Confirmed = 1;
    close();
}

void TForm2::btn2Click()
{
    Confirmed = 0;
    close();
}
