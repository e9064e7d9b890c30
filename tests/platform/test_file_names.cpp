/*
 * Tests the save dialog's file naming. The chosen filter's extension is added only to a name
 * without one, and a suggested name is built from the servo's name, a date and that extension.
 */
#include "files/DialogFilters.h"
#include "platform/FileNames.h"

#include <gtest/gtest.h>

namespace {

// Filter entries are joined by ';;' and counted from 1, hence index - 1.
QString filterAt(const QString& filters, int index) { return filters.split(QStringLiteral(";;")).at(index - 1); }

TEST(FileNames, TheChosenFiltersExtensionIsAddedOnlyToANameWithoutOne)
{
    const QString svo = filterAt(kSaveDialogFilters, kSaveSvoEntry);
    const QString svc = filterAt(kSaveDialogFilters, kSaveSvcEntry);
    const QString json = QStringLiteral("Readable parameters(*.json) (*.json)");
    struct Case {
        QString path, filter, expected;
    };
    // A filter of all files adds nothing, and an empty path stays empty.
    const Case cases[] = {
        {"/home/u/myservo", svo, "/home/u/myservo.svo"},
        {"/home/u/myservo", svc, "/home/u/myservo.svc"},
        {"/home/u/myservo", json, "/home/u/myservo.json"},
        {"/home/u/myservo.svo", svc, "/home/u/myservo.svo"},   // the user's own extension stays
        {"/home/u/v1.2/myservo", svo, "/home/u/v1.2/myservo.svo"},  // a dot in a folder is no extension
        {"/home/u/myservo", QStringLiteral("All files (*)"), "/home/u/myservo"},
        {"", svo, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WithFilterExtension(c.path, c.filter), c.expected) << c.path.toStdString();
}

TEST(FileNames, TheSuggestedNameIsTheServosNameAndTheDateWithTheFiltersExtension)
{
    const QDate day(2026, 3, 7);
    const QString svo = filterAt(kSaveDialogFilters, kSaveSvoEntry);
    EXPECT_EQ(SuggestedFileName(QStringLiteral("SV850HV"), day, svo), QStringLiteral("SV850HV-2026-03-07.svo"));
    // Spaces are dropped and '/' becomes '_'. An empty servo name falls back to "servo".
    EXPECT_EQ(SuggestedFileName(QStringLiteral("SV 855 A/B"), day, filterAt(kSaveDialogFilters, kSaveSvcEntry)),
              QStringLiteral("SV855A_B-2026-03-07.svc"));
    EXPECT_EQ(SuggestedFileName(QString(), day, svo), QStringLiteral("servo-2026-03-07.svo"));
}

}  // namespace
