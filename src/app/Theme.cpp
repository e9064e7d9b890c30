/*
 * Builds the window's fonts and Qt style sheets from the theme's colours. Every font starts from
 * one Arial helper that resets capitals and letter spacing, and the card title font then turns
 * both on. Each style sheet is a template whose %N markers are filled in one arg call with rgb()
 * strings, so a marker's number is its colour's position in that call.
 */
#include "app/Theme.h"

namespace theme {

namespace {

// Sized in pixels, not points, so the text keeps its pixel height whatever the screen's DPI.
QFont arial(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    // If Arial is not installed, the hint lets Qt fall back to some sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    // Set explicitly, so that a widget inside a card title's font does not inherit its capitals.
    font.setCapitalization(QFont::MixedCase);
    // Spacing is reset for the same reason as capitals, so nothing inherits a card title's 1.6 px
    // spacing.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

// Alpha is dropped, so a translucent colour is written as opaque; QColor(255,128,0) gives
// "rgb(255,128,0)".
QString rgb(const QColor& c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace

// These three fonts differ only in size and weight.
QFont captionFont() { return arial(13, true); }
QFont buttonFont() { return arial(14, true); }
QFont textFont() { return arial(13, false); }

QFont cardTitleFont()
{
    // Starts from 10 px bold; the spacing and capitals set after it are what set card titles
    // apart.
    QFont font = arial(10, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    font.setCapitalization(QFont::AllUppercase);
    return font;
}

QString captionStyleSheet()
{
    // A multi-argument arg fills every copy of a marker, so both %2s get the accent colour.
    return QStringLiteral("QLabel { color: white; background: %1; border-radius: 4px; padding: 0 8px; }"
                          "QLabel[marked=\"true\"] { color: %2; }"
                          "QLabel:disabled { color: %3; }"
                          // a value chip takes focus: its ring stands in its padding, so the text stays put
                          "QLabel:focus { border: 1px solid %2; padding: 0 7px; }")
        .arg(rgb(kCaption), rgb(kAccent), rgb(kMuted));
}

QString hintStyleSheet()
{
    // %1, the accent, colours both the text and the border.
    return QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; border-radius: 11px; }")
        .arg(rgb(kAccent), rgb(kDeep));
}

// Eight colours fill %1 to %8; %7 is the card colour darkened by 115, which divides its brightness
// by 1.15, so a value of 230 becomes 200.
QString windowStyleSheet()
{
    // A raw string literal, so the sheet's quotes and braces need no escaping.
    return QStringLiteral(R"(
QTabWidget::pane { border: 0; margin: 0; padding: 0; }
QTabWidget, QTabWidget > QWidget { background: transparent; }

QPlainTextEdit#cxm1 {
  background: %1; color: white; border: 0; border-radius: 6px;
  padding: 4px 6px; selection-background-color: %2; selection-color: black;
}
QScrollBar:vertical { background: transparent; width: 12px; margin: 4px 2px 4px 0; }
QScrollBar::handle:vertical { background: %4; border-radius: 4px; min-height: 24px; }
QScrollBar::handle:vertical:hover { background: %2; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }

QSlider::groove:horizontal { height: 6px; background: %4; border-radius: 3px; }
QSlider::sub-page:horizontal {
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %5, stop:1 %2); border-radius: 3px;
}
QSlider::add-page:horizontal { background: %4; border-radius: 3px; }
QSlider::handle:horizontal {
  width: 14px; height: 14px; margin: -5px 0; border-radius: 7px;
  background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.4, fy:0.35, stop:0 white, stop:0.6 #e8e2de, stop:1 #b9afa9);
  border: 2px solid %2;
}
QSlider::handle:horizontal:hover { border-color: white; }
QSlider::sub-page:horizontal:disabled { background: %3; }
QSlider::handle:horizontal:disabled { border-color: %3; }

QCheckBox { color: white; spacing: 8px; }
QCheckBox:disabled { color: %6; }
QCheckBox[marked="true"] { color: %2; }

QPushButton#btnRevert {
  color: %2; background: %4; border: 1px solid %2; border-radius: 11px; padding: 0 8px;
  font-family: Arial; font-size: 12px; font-weight: bold;
}
QPushButton#btnRevert:hover { color: black; background: %2; }

QComboBox, QAbstractSpinBox {
  color: white; background: %4; border: 1px solid %3; border-radius: 4px; padding: 2px 6px;
  selection-background-color: %2; selection-color: black;
}
QComboBox:hover, QAbstractSpinBox:hover { border-color: %2; }
QComboBox:disabled, QAbstractSpinBox:disabled { color: %6; background: %7; border-color: %7; }
QComboBox::drop-down { width: 22px; }
QComboBox QAbstractItemView {
  color: white; background: %4; border: 1px solid %3; selection-background-color: %2; selection-color: black;
}
QAbstractSpinBox { padding: 2px 2px 2px 4px; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { width: 14px; }

QGroupBox {
  color: %2; background: %8; border: 1px solid %3; border-radius: 8px; margin-top: 0;
}
QGroupBox::title { subcontrol-origin: padding; subcontrol-position: top left; left: 3px; top: 8px; }

QLabel { color: white; }
QToolTip { color: white; background: %4; border: 1px solid %2; }

/* The focus ring: Tab shows where it is. The frames are there unfocused too, so nothing moves. */
QSlider, QCheckBox { border: 1px solid transparent; border-radius: 4px; }
QSlider:focus, QCheckBox:focus, QPlainTextEdit#cxm1:focus { border: 1px solid %2; }
QComboBox:focus { border: 2px solid %2; padding: 1px 5px; }
QAbstractSpinBox:focus { border: 2px solid %2; padding: 1px 1px 1px 3px; }
)")
        .arg(rgb(kLogBackground), rgb(kAccent), rgb(kCardBorder), rgb(kDeep), rgb(kAccentDark), rgb(kMuted),
             rgb(kCard.darker(115)), rgb(kCard));
}

}  // namespace theme
