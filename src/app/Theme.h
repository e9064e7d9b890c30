#pragma once

#include "ui/Colours.h"

#include <QFont>
#include <QString>

// The window's fonts and its style sheet, on the colours of the dark theme.
namespace theme {

// Arial, 13 pixels, bold: the editor's captions and check boxes.
QFont captionFont();
// Arial, 14 pixels, bold: the side bar buttons.
QFont buttonFont();
// Arial, 13 pixels: the message log and the identity labels.
QFont textFont();

// The titles of the editor's cards and group boxes: small letter-spaced capitals.
QFont cardTitleFont();

// Style sheet of the main window and everything in it.
QString windowStyleSheet();
// Style of a caption chip: white text on the caption colour, the accent colour while marked.
QString captionStyleSheet();
// A line of guidance laid over the window, in the accent colour.
QString hintStyleSheet();

}  // namespace theme
