#include "WindowHarness.h"

#include "app/LevelSpinBox.h"
#include "app/ParamPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>
#include <array>

// The editor's widgets against their models: what the user does reaches the model (and so the
// editor's rules), and what the model does shows in the widgets.
class TestWindowEditor : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void controlsMirrorTheirModelsBothWays()
    {
        WindowHarness h;
        h.editorHoldsValues();
        ParameterEditor& e = h.context->editor;
        const ParamPage& p = *h.form->cxtbsht1;

        QTest::keyClick(p.rztrPWM, Qt::Key_End);
        QCOMPARE(e.rztrPWM.position(), 255);
        QCOMPARE(p.lbl3->text(), QStringLiteral("PWM Power: 100.0 %"));

        e.rztrAngle.setPosition(100);
        QCOMPARE(p.rztrAngle->value(), 100);
        QCOMPARE(p.lbl2->text(), QStringLiteral("Travel Range: 100"));
        e.rztrDamping.setMax(80);  // a range change that moves no position
        QCOMPARE(p.rztrDamping->maximum(), 80);

        // SANWA SSR by the user: its rule disables Narrow Band and scales the travel range down.
        QTest::mouseClick(p.ckSSR, Qt::LeftButton, {}, QPoint(8, p.ckSSR->height() / 2));
        QVERIFY(e.ckSSR.checked());
        QVERIFY(!p.ckNB->isEnabled());
        QCOMPARE(p.rztrAngle->value(), 40);
        QCOMPARE(p.lbl2->text(), QStringLiteral("Travel Range: 40"));
        // Narrow Band switched on by a display while SSR is on: the rule switches it off again
        // while the first change is still being delivered; the widget ends as the model does.
        e.ckNB.setChecked(true);
        QVERIFY(!e.ckNB.checked());
        QVERIFY(!p.ckNB->isChecked());

        QTest::keyClick(p.cbbLostPPM, Qt::Key_Down);
        QCOMPARE(e.cbbLostPPM.currentIndex(), 1);
        e.cbbLostPPM.deleteItem(2);
        QCOMPARE(p.cbbLostPPM->count(), 2);
        e.cbbLostPPM.setCurrentIndex(0);
        QCOMPARE(p.cbbLostPPM->currentText(), QStringLiteral("Release"));

        QVERIFY(!p.edtL1PWM->isEnabled());
        QTest::mouseClick(p.ckOLpro, Qt::LeftButton, {}, QPoint(8, p.ckOLpro->height() / 2));
        QVERIFY(p.edtL1PWM->isEnabled());
        QVERIFY(p.edtL3Time->isEnabled());
    }

    void barsStepByOneWithArrowsAndByTenWithPageKeys()
    {
        WindowHarness h;
        h.editorHoldsValues();
        ParameterEditor& e = h.context->editor;
        const ParamPage& p = *h.form->cxtbsht1;
        e.rztrDamping.setPosition(200);
        struct Step {
            Qt::Key key;
            int position;
        };
        for (const Step& step : {Step{Qt::Key_Right, 201}, Step{Qt::Key_Up, 202}, Step{Qt::Key_Left, 201},
                                 Step{Qt::Key_PageUp, 211}, Step{Qt::Key_PageDown, 201}, Step{Qt::Key_Down, 200}}) {
            QTest::keyClick(p.rztrDamping, step.key);
            QCOMPARE(e.rztrDamping.position(), step.position);
        }
        QCOMPARE(p.lbl4->text(), QStringLiteral("Damping Factor: 200"));
    }

    void clickingAValueChipOpensAnEntryWithTheRange()
    {
        WindowHarness h;
        h.editorHoldsValues();
        h.form->show();
        ParameterEditor& e = h.context->editor;
        const ParamPage& p = *h.form->cxtbsht1;
        e.rztrDamping.setPosition(200);

        auto open = [&p]() -> QSpinBox* {
            QTest::mouseClick(p.lbl4, Qt::LeftButton);
            return p.findChild<QSpinBox*>(QStringLiteral("lbl4Entry"));
        };
        QSpinBox* entry = open();
        QVERIFY(entry);
        QCOMPARE(entry->minimum(), 50);
        QCOMPARE(entry->maximum(), 600);
        QCOMPARE(entry->value(), 200);
        QVERIFY(entry->text().contains(QStringLiteral("50-600")));
        entry->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(entry, QStringLiteral("315"));
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(e.rztrDamping.position(), 315);
        QCOMPARE(p.lbl4->text(), QStringLiteral("Damping Factor: 315"));
        QTRY_VERIFY(!p.findChild<QSpinBox*>(QStringLiteral("lbl4Entry")));

        entry = open();
        QVERIFY(entry);
        entry->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(entry, QStringLiteral("99"));
        QTest::keyClick(entry, Qt::Key_Escape);  // keeps the old value
        QCOMPARE(e.rztrDamping.position(), 315);
        QTRY_VERIFY(!p.findChild<QSpinBox*>(QStringLiteral("lbl4Entry")));
    }

    // A typed value outside the bar's range is refused in the entry, which says the range; the bar
    // keeps its value until one within it is taken.
    void aTypedValueOutsideTheRangeIsRefusedWhereItIsTyped_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("accepted");
        QTest::newRow("travel above") << "lbl2" << "300" << "Travel Range takes 1 to 255, not 300" << "200";
        QTest::newRow("travel zero") << "lbl2" << "0" << "Travel Range takes 1 to 255, not 0" << "1";
        QTest::newRow("neutral below") << "lbl6" << "-128" << "Servo Neutral takes -127 to 127, not -128" << "-127";
        QTest::newRow("damping above") << "lbl4" << "601" << "Damping Factor takes 50 to 600, not 601" << "600";
    }

    void aTypedValueOutsideTheRangeIsRefusedWhereItIsTyped()
    {
        QFETCH(QString, chip);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, accepted);
        WindowHarness h;
        h.editorHoldsValues();
        h.form->show();
        const ParamPage& p = *h.form->cxtbsht1;
        auto* label = p.findChild<QLabel*>(chip);
        const QSlider* bar = chip == "lbl2" ? p.rztrAngle : chip == "lbl6" ? p.rztrNeutral : p.rztrDamping;
        const int before = bar->value();

        QTest::mouseClick(label, Qt::LeftButton);
        auto* entry = p.findChild<QSpinBox*>(chip + "Entry");
        QVERIFY(entry);
        QLineEdit* line = entry->findChild<QLineEdit*>();
        // The range shows in full.
        const QString range = QStringLiteral("(%1-%2)").arg(bar->minimum()).arg(bar->maximum());
        QVERIFY(entry->text().endsWith(range));
        QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());

        line->selectAll();
        QTest::keyClicks(line, typed);
        QCOMPARE(entry->cleanText(), typed);  // typed as it is, not cut to fit
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(bar->value(), before);
        QCOMPARE(p.findChild<QSpinBox*>(chip + "Entry"), entry);
        auto* said = p.findChild<QLabel*>(chip + "EntryRefusal");
        QVERIFY(said && said->isVisible());
        QCOMPARE(said->text(), refusal);

        line->selectAll();
        QTest::keyClicks(line, accepted);
        QVERIFY(!said->isVisible());
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(bar->value(), accepted.toInt());
        QTRY_VERIFY(!p.findChild<QSpinBox*>(chip + "Entry"));
        QTRY_VERIFY(!p.findChild<QLabel*>(chip + "EntryRefusal"));
    }

    void levelEditorTakesTypedAndSteppedInput()
    {
        WindowHarness h;
        h.editorHoldsValues();
        LevelEditor& model = h.context->editor.edtL1PWM;
        LevelSpinBox* spin = h.form->cxtbsht1->edtL1PWM;
        model.setEnabled(true);
        QCOMPARE(spin->text(), QStringLiteral("60.0 %"));

        auto type = [spin](const QString& text) {
            spin->findChild<QLineEdit*>()->setText(text);
            QTest::keyClick(spin, Qt::Key_Return);
        };
        type(QStringLiteral("55.5"));  // the value of the byte it is written as
        QCOMPARE(spin->text(), QStringLiteral("55.3 %"));
        type(QStringLiteral("150 %"));  // limited to the range
        QCOMPARE(model.value(), 100.0);
        type(QStringLiteral("1..2"));   // no number: the value stays
        QCOMPARE(model.value(), 100.0);
        QCOMPARE(spin->text(), QStringLiteral("100.0 %"));

        QTest::keyClick(spin, Qt::Key_Down);  // one byte down
        QCOMPARE(spin->text(), QStringLiteral("99.6 %"));

        // A value from a display keeps all its digits, also when the user only passes through.
        model.setValue(100 * 100 / 255.0);
        QCOMPARE(spin->text(), QStringLiteral("39.2 %"));
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(model.value(), 100 * 100 / 255.0);

        QString typing = QStringLiteral("4x");
        int cursor = 2;
        QCOMPARE(spin->validate(typing, cursor), QValidator::Invalid);
    }

    // A servo can hold a level the field would not let a user type: it shows as itself, the
    // field's limits take it in, and the editor writes it back as the byte it was.
    void levelHeldBeyondItsRangeShowsAsItself()
    {
        WindowHarness h;
        h.editorHoldsValues();
        ParameterEditor& e = h.context->editor;
        const ParamPage& p = *h.form->cxtbsht1;
        std::array<std::uint8_t, 95> block{};
        block[37] = 0x80;  // overload protection on
        block[57] = 73;    // level 3 power: 28.627 %, below the field's 29.0
        block[58] = 255;   // level 3 time: 26.01 s, above the field's 10.5
        h.context->blockEditor.ShowParameters850(block.data());

        LevelSpinBox* power = p.edtL3PWM;
        const double held = e.edtL3PWM.value();
        QCOMPARE(power->text(), QStringLiteral("28.6 %"));
        QVERIFY(held < 28.63 && held > 28.62);
        QCOMPARE(power->property("value").toDouble(), held);
        QCOMPARE(power->property("minimum").toDouble(), held);
        QCOMPARE(power->property("maximum").toDouble(), 100.0);
        QCOMPARE(p.edtL3Time->text(), QStringLiteral("26.0 S"));
        QCOMPARE(p.edtL3Time->property("maximum").toDouble(), e.edtL3Time.value());

        // Passing through, stepping below it or typing less leave the servo's value.
        QTest::keyClick(power, Qt::Key_Return);
        QTest::keyClick(power, Qt::Key_Down);
        QCOMPARE(e.edtL3PWM.value(), held);
        power->findChild<QLineEdit*>()->setText(QStringLiteral("20"));
        QTest::keyClick(power, Qt::Key_Return);
        QCOMPARE(e.edtL3PWM.value(), held);
        QCOMPARE(power->text(), QStringLiteral("28.6 %"));

        std::array<std::uint8_t, 95> out;
        out.fill(0xFF);
        h.context->blockEditor.BuildParameters850(out.data());
        QCOMPARE(int(out[57]), 73);
        QCOMPARE(int(out[58]), 255);

        // Stepping works from it and comes back to it.
        QTest::keyClick(power, Qt::Key_Up);  // one byte up
        QCOMPARE(power->text(), QStringLiteral("29.0 %"));
        QTest::keyClick(power, Qt::Key_Down);
        QCOMPARE(e.edtL3PWM.value(), held);

        // A level within the range gives the field its limits back: the values of the bytes its
        // design range is written as, 29 % as byte 73 and 10.5 s as byte 102.
        block[57] = 74;
        block[58] = 14;
        h.context->blockEditor.ShowParameters850(block.data());
        QCOMPARE(power->text(), QStringLiteral("29.0 %"));
        QCOMPARE(power->property("minimum").toDouble(), held);
        QCOMPARE(p.edtL3Time->property("maximum").toDouble(), 102 * 0.102);
        power->findChild<QLineEdit*>()->setText(QStringLiteral("20"));
        QTest::keyClick(power, Qt::Key_Return);
        QCOMPARE(e.edtL3PWM.value(), held);
        QCOMPARE(power->text(), QStringLiteral("28.6 %"));
    }

    void levelEditorUsesAsciiDigitsAndTheLocaleSeparator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("point");
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral(",");
        QTest::newRow("ar_EG") << QStringLiteral("ar_EG") << QString(QChar(0x066B));
    }

    void levelEditorUsesAsciiDigitsAndTheLocaleSeparator()
    {
        QFETCH(QString, locale);
        QFETCH(QString, point);
        QLocale::setDefault(QLocale(locale));
        WindowHarness h;
        h.editorHoldsValues();
        LevelEditor& model = h.context->editor.edtL2Time;
        LevelSpinBox* spin = h.form->cxtbsht1->edtL2Time;
        model.setEnabled(true);
        QCOMPARE(spin->text(), QStringLiteral("5") + point + QStringLiteral("0 S"));

        auto type = [spin](const QString& text) {
            spin->findChild<QLineEdit*>()->setText(text);
            QTest::keyClick(spin, Qt::Key_Return);
        };
        // Typed and stepped values are those of the bytes: 3.5 s is byte 34 (3.468 s).
        type(QStringLiteral("3") + point + QStringLiteral("5"));
        QCOMPARE(model.value(), 34 * 0.102);
        QCOMPARE(spin->text(), QStringLiteral("3") + point + QStringLiteral("5 S"));
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(model.value(), 35 * 0.102);
        QCOMPARE(spin->text(), QStringLiteral("3") + point + QStringLiteral("6 S"));
        // The locale's own digits are read too, and shown back in ASCII.
        type(QLocale().toString(2.5, 'f', 1));
        QCOMPARE(model.value(), 24 * 0.102);
        QCOMPARE(spin->text(), QStringLiteral("2") + point + QStringLiteral("4 S"));

        QString typing = QStringLiteral("1.5");  // the C point is no separator in these locales
        int cursor = 3;
        QCOMPARE(spin->validate(typing, cursor), QValidator::Invalid);
    }

    void rowsFollowTheDisplayedKind()
    {
        WindowHarness h;
        h.editorHoldsValues();
        const ParamPage& p = *h.form->cxtbsht1;
        const int base = p.lbl2->y();
        const std::array<std::uint8_t, 22> record438{};
        const std::array<std::uint8_t, 95> block850{};

        h.context->blockEditor.ShowParameters438(record438.data());
        QVERIFY(p.lbl6->isHidden() && p.rztrNeutral->isHidden());
        QCOMPARE(p.lbl4->y(), base + 29);
        QCOMPARE(p.rztrSensi->y(), base + 87);
        QCOMPARE(p.cbbLostPPM->count(), 2);

        h.context->blockEditor.ShowParameters850(block850.data());
        QVERIFY(!p.lbl6->isHidden());
        QCOMPARE(p.lbl6->y(), base + 29);  // its design place
        QCOMPARE(p.lbl4->y(), base + 58);
        QCOMPARE(p.rztrDamping->y(), base + 58);
        QCOMPARE(p.lbl5->y(), base + 116);
    }
};

QTEST_MAIN(TestWindowEditor)
#include "test_window_editor.moc"
