/*
 * Tests the Qt-backed file dialogs and the cipher message box against real modal widgets. Each
 * modal call blocks in its own event loop, so every test first queues a zero-delay timer, then
 * makes the call; the timer fires inside that loop, finds the active modal widget, and reads or
 * answers it before it closes. The last-used folder persists through the settings home set in
 * initTestCase, so one test's save affects where later dialogs open. The data-driven cases pair
 * each filter index with the entry the dialog must preselect.
 */
#include "app/QtUserSeams.h"
#include "files/DialogFilters.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs `inspect` on the modal widget of type T once it is shown, then closes it.
template <typename T>
void whenShown(std::function<void(T*)> inspect)
{
    // A zero-delay timer runs only once an event loop spins, which first happens inside the
    // modal's exec, so the widget is already active; `inspect` is captured by value because this
    // function returns long before the lambda runs.
    QTimer::singleShot(0, [inspect] {
        auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (widget) {
            inspect(widget);
            // Rejecting is what lets the blocking call return, so every caller sees a cancelled
            // result; if no widget of type T is active, the lambda does nothing.
            widget->reject();
        }
    });
}

// Runs `answer` on the file dialog once it is shown; `answer` closes it.
void answerWhenShown(std::function<void(QFileDialog*)> answer)
{
    // Unlike whenShown this never closes the dialog, so `answer` must accept or reject it or the
    // blocking call never returns.
    QTimer::singleShot(0, [answer] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) answer(dialog);
    });
}

// Types `name` into the dialog's file name entry and accepts it, as a user would.
void typeAndAccept(QFileDialog* dialog, const QString& name)
{
    // QVERIFY here returns only from this helper on failure, not from the calling test.
    auto* entry = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(entry);
    entry->setText(name);
    // QDialog::accept is virtual, so QFileDialog's override still runs and applies the chosen
    // filter to the typed name.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept is protected
}

// Filled by the inspector inside the dialog's event loop and read after the dialog call returns.
struct ShownDialog {
    QStringList entries;
    QString chosen;
};

}  // namespace

class TestUserSeams : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The folder last used is kept in the user's settings: a settings folder of the test's own.
        QVERIFY(config_.isValid());
        // Set before any dialog is created, so the folder remembered by one test is read back by
        // later ones in this run.
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    }

    void saveSuggestsANameAndAddsTheChosenFiltersExtension_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("extension");
        QTest::newRow("parameters") << kSaveSvoEntry << QStringLiteral(".svo");
        QTest::newRow("engineering") << kSaveSvcEntry << QStringLiteral(".svc");
    }

    void saveSuggestsANameAndAddsTheChosenFiltersExtension()
    {
        QFETCH(int, index);
        QFETCH(QString, extension);
        QTemporaryDir folder;
        // The lambda supplies the prefix of the suggested file name.
        QtFileDialogs dialogs(nullptr, [] { return QStringLiteral("SV850HV"); });

        QString suggested;
        answerWhenShown([&](QFileDialog* dialog) {
            suggested = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            typeAndAccept(dialog, folder.filePath(QStringLiteral("myservo")));
        });
        const auto saved = dialogs.getSaveFileName(kSaveDialogFilters, index);

        // The suggestion is the prefix, a dash, today's ISO date and the selected filter's
        // extension.
        QCOMPARE(suggested, QStringLiteral("SV850HV-") + QDate::currentDate().toString(Qt::ISODate) + extension);
        // The typed name had no extension, so the chosen filter's one is appended to it.
        QCOMPARE(saved, std::optional(folder.filePath(QStringLiteral("myservo")) + extension));
    }

    void dialogsStartInTheFolderLastUsed()
    {
        QTemporaryDir folder;
        QtFileDialogs dialogs(nullptr, [] { return QString(); });
        answerWhenShown([&](QFileDialog* dialog) { typeAndAccept(dialog, folder.filePath(QStringLiteral("a.svo"))); });
        // This save makes `folder` the last used, for both kinds of dialog below.
        QVERIFY(dialogs.getSaveFileName(kSaveDialogFilters, kSaveSvoEntry).has_value());

        for (const bool open : {true, false}) {
            QString shownFolder;
            whenShown<QFileDialog>([&](QFileDialog* dialog) { shownFolder = dialog->directory().absolutePath(); });
            if (open)
                dialogs.getOpenFileName(kOpenDialogFilters, kOpenSvoEntry);
            else
                dialogs.getSaveFileName(kSaveDialogFilters, kSaveSvcEntry);
            // Both sides go through absolutePath so differently spelled paths to one folder still
            // compare equal.
            QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
        }
    }

    void dialogsShowTheEntriesAndChooseOneByIndex_data()
    {
        const QString svo = QStringLiteral("Servo config file(*.svo)");
        const QString sfw = QStringLiteral("Servo firewire file(*.sfw)");
        const QString svc = QStringLiteral("Servo config file(*.svc)");
        const QString json = QStringLiteral("Readable parameters(*.json)");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("chosen");
        // Open lists four entries, including .sfw; save lists three, without it.
        QTest::newRow("open .svo") << true << kOpenSvoEntry << QStringList{svo, sfw, svc, json} << svo;
        QTest::newRow("open .sfw") << true << kOpenSfwEntry << QStringList{svo, sfw, svc, json} << sfw;
        QTest::newRow("open .svc") << true << kOpenSvcEntry << QStringList{svo, sfw, svc, json} << svc;
        QTest::newRow("save .svo") << false << kSaveSvoEntry << QStringList{svo, svc, json} << svo;
        QTest::newRow("save .svc") << false << kSaveSvcEntry << QStringList{svo, svc, json} << svc;
    }

    void dialogsShowTheEntriesAndChooseOneByIndex()
    {
        QFETCH(bool, open);
        QFETCH(int, index);
        QFETCH(QStringList, entries);
        QFETCH(QString, chosen);

        ShownDialog shown;
        whenShown<QFileDialog>([&shown](QFileDialog* dialog) {
            const auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            if (!combo) return;
            for (int i = 0; i < combo->count(); ++i) shown.entries.append(combo->itemText(i));
            shown.chosen = combo->currentText();
        });
        QtFileDialogs dialogs(nullptr, [] { return QString(); });
        const auto path = open ? dialogs.getOpenFileName(kOpenDialogFilters, index)
                               : dialogs.getSaveFileName(kSaveDialogFilters, index);

        QCOMPARE(shown.entries, entries);
        QCOMPARE(shown.chosen, chosen);
        // whenShown rejects the dialog, so both kinds return an empty optional.
        QVERIFY(!path.has_value());  // cancelled
    }

    void cipherMessageIsAModalBoxWithItsCaption()
    {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
        });
        // The text goes in as a narrow UTF-8 literal and must show unchanged as the box's text.
        ShowCipherMessage(nullptr, "Error", "密钥长度只能为16，24，32");

        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(text, QStringLiteral("密钥长度只能为16，24，32"));
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

private:
    // A member, so the folder outlives every test while XDG_CONFIG_HOME points at it.
    QTemporaryDir config_;
};

QTEST_MAIN(TestUserSeams)
#include "test_user_seams.moc"
