#include "app/ValueChip.h"

#include "app/AccessibleRoles.h"
#include "app/EditorWidgets.h"
#include "params/editor/EditorControls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>

namespace {

// The entry over the chip; it removes itself once it has set the bar or been cancelled.
class ChipEntry : public QSpinBox {
public:
    ChipEntry(QLabel* chip, QSlider* bar) : QSpinBox(chip->parentWidget()), bar_(bar)
    {
        setObjectName(chip->objectName() + QStringLiteral("Entry"));
        setGeometry(chip->geometry().adjusted(0, -2, 0, 2));
        setFont(chip->font());
        setRange(bar->minimum(), bar->maximum());
        setValue(bar->value());
        setPrefix(chip->text().section(QLatin1Char(':'), 0, 0) + QStringLiteral(": "));
        setSuffix(QStringLiteral("  (%1-%2)").arg(bar->minimum()).arg(bar->maximum()));
        setToolTip(QStringLiteral("Type a value and press Enter; Escape keeps the old one"));
        setAccessibleName(chip->text().section(QLatin1Char(':'), 0, 0));
        setAccessibleDescription(QStringLiteral("Type a value from %1 to %2 and press Enter; Escape keeps the old one")
                                     .arg(bar->minimum())
                                     .arg(bar->maximum()));
        connect(this, &QSpinBox::editingFinished, this, [this] { close(true); });
        show();
        raise();
        setFocus(Qt::MouseFocusReason);
        selectAll();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            close(false);
            return;
        }
        QSpinBox::keyPressEvent(event);
    }

private:
    void close(bool apply)
    {
        if (closed_) return;
        closed_ = true;
        if (apply && bar_) bar_->setValue(value());  // the bar's own change runs the editor's rules
        hide();
        deleteLater();
    }

    QPointer<QSlider> bar_;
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
            chip, QStringLiteral("Click or press Enter to type a value from %1 to %2").arg(model.min()).arg(model.max()));
    };
    hint();
    QObject::connect(&model, &TrackBar::rangeChanged, chip, hint);
    chip->installEventFilter(new ChipClick(chip, bar));
}
