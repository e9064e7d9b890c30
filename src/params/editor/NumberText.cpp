/*
 * Formats and reads numbers with ASCII digits and the locale's decimal separator; Qt's number
 * conversions use the C locale, so the separator is swapped in both directions.
 */
#include "params/editor/NumberText.h"

#include <QLocale>

QString fixedText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

double numberFromText(const QString& text, bool* ok)
{
    const QString point = QLocale().decimalPoint();
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (QStringView(text).mid(i).startsWith(point)) {
            plain += QLatin1Char('.');
            i += point.size() - 1;
            continue;
        }
        const int digit = text[i].digitValue();
        // A sign, space or group separator fails here, so negative numbers are never read.
        if (digit < 0) {
            *ok = false;
            return 0;
        }
        plain += QChar(u'0' + digit);
    }
    return plain.toDouble(ok);  // QString reads in the C locale
}
