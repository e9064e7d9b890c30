#pragma once

#include <QString>

// Numbers as the editor shows them: ASCII digits whatever the locale, with the locale's decimal
// separator.
QString fixedText(double value, int decimals);

// Reads a number in that form back; digits of the locale's own script are taken too. ok is false
// for an empty text and for any character that is neither a digit nor the separator.
double numberFromText(const QString& text, bool* ok);
