#include "app/ValueChip.h"

#include "app/AccessibleRoles.h"
#include "app/EditorWidgets.h"
#include "params/editor/EditorControls.h"

#include <QEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <optional>

namespace {

// The entry over the chip; it removes itself once it has set the bar or been cancelled. A value
// outside the bar's range is refused where it is typed, never cut to one that fits: the entry
// stays open and says the range.
class ChipEntry : public QSpinBox {
public:
    ChipEntry(QLabel* chip, QSlider* bar) : QSpinBox(chip->parentWidget()), chip_(chip), bar_(bar)
    {
        const QString name = chip->text().section(QLatin1Char(':'), 0, 0);
        setObjectName(chip->objectName() + QStringLiteral("Entry"));
        setFont(chip->font());
        setRange(bar->minimum(), bar->maximum());
        setValue(bar->value());
        setKeyboardTracking(false);  // the bar's value stays until a value is taken
        setPrefix(name + QStringLiteral(": "));
        setSuffix(QStringLiteral("  (%1-%2)").arg(bar->minimum()).arg(bar->maximum()));
        // As wide as its longest text, so that the range shows in full.
        const QRect over = chip->geometry().adjusted(0, -2, 0, 2);
        setGeometry(over.x(), over.y(), std::max(over.width(), sizeHint().width()), over.height());
        setToolTip(QStringLiteral("Type a value and press Enter; Escape keeps the old one"));
        setAccessibleName(name);
        setAccessibleDescription(QStringLiteral("Type a value from %1 to %2 and press Enter; Escape keeps the old one")
                                     .arg(bar->minimum())
                                     .arg(bar->maximum()));
        refusal_ = new QLabel(parentWidget());
        refusal_->setObjectName(objectName() + QStringLiteral("Refusal"));
        refusal_->setFont(chip->font());
        refusal_->setStyleSheet(QStringLiteral("background: #5c1f1f; color: white; padding: 1px 4px;"));
        refusal_->hide();
        connect(this, &QSpinBox::editingFinished, this, [this] { close(true); });
        connect(lineEdit(), &QLineEdit::textEdited, refusal_, &QLabel::hide);
        show();
        raise();
        setFocus(Qt::MouseFocusReason);
        selectAll();
    }

    // Any whole number may be typed; one outside the range is refused when it is taken.
    QValidator::State validate(QString& input, int& pos) const override
    {
        const QValidator::State state = QSpinBox::validate(input, pos);
        if (state != QValidator::Invalid) return state;
        const QString number = typedText(input);
        bool ok = false;
        number.toInt(&ok);
        return ok ? QValidator::Intermediate : QValidator::Invalid;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            close(false);
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !typedValue()) {
            refuse();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }

private:
    QString typedText(const QString& text) const
    {
        QString number = text;
        if (number.startsWith(prefix())) number.remove(0, prefix().size());
        if (number.endsWith(suffix())) number.chop(suffix().size());
        return number.trimmed();
    }

    // The typed number when it lies in the range.
    std::optional<int> typedValue() const
    {
        bool ok = false;
        const int typed = typedText(lineEdit()->text()).toInt(&ok);
        if (!ok || typed < minimum() || typed > maximum()) return std::nullopt;
        return typed;
    }

    void refuse()
    {
        refusal_->setText(QStringLiteral("%1 takes %2 to %3, not %4")
                              .arg(accessibleName())
                              .arg(minimum())
                              .arg(maximum())
                              .arg(typedText(lineEdit()->text())));
        refusal_->adjustSize();
        refusal_->move(x(), y() + height());
        refusal_->show();
        refusal_->raise();
        setAccessibleDescription(refusal_->text());
        selectAll();
    }

    void close(bool apply)
    {
        if (closed_) return;
        closed_ = true;
        // Taken with Enter or Escape, keyboard users go on from the chip; a click elsewhere
        // has moved the focus already.
        if (hasFocus() && chip_) chip_->setFocus(Qt::OtherFocusReason);
        // On leaving, an untaken text has gone back to the bar's value already.
        if (apply && bar_)
            if (const auto typed = typedValue()) bar_->setValue(*typed);  // the bar's own change runs the rules
        hide();
        refusal_->deleteLater();
        deleteLater();
    }

    QPointer<QLabel> chip_;
    QPointer<QSlider> bar_;
    QLabel* refusal_;
    bool closed_ = false;
};

class ChipClick : public QObject {
public:
    ChipClick(QLabel* chip, QSlider* bar) : QObject(chip), chip_(chip), bar_(bar) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!chip_->isEnabled() || !(leftRelease(event) || enterOrSpace(event))) return false;
        new ChipEntry(chip_, bar_);
        return true;
    }

private:
    static bool leftRelease(QEvent* event)
    {
        return event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    }
    static bool enterOrSpace(QEvent* event)
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }

    QLabel* chip_;
    QSlider* bar_;
};

}  // namespace

void MakeValueChip(QLabel* chip, QSlider* bar, TrackBar& model)
{
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFocusPolicy(Qt::TabFocus);
    editorwidgets::setRestingTip(chip, QStringLiteral("Click to type a value"));
    // The chip's text is its accessible name: the parameter and its value.
    accessible::setPress(chip, QAccessible::Button, [chip, bar] { new ChipEntry(chip, bar); });
    auto hint = [chip, &model] {
        accessible::setDescription(
            chip, QStringLiteral("Click or press Enter to type a value from %1 to %2").arg(model.lowest()).arg(model.highest()));
    };
    hint();
    QObject::connect(&model, &TrackBar::rangeChanged, chip, hint);
    chip->installEventFilter(new ChipClick(chip, bar));
}
