/*
 * Creates each editor widget on its page and binds it to its headless model. A sync lambda copies
 * the model's state into the widget with the widget's signals blocked, and the widget's user
 * signal goes to the model's setter. place gives every control its name, geometry and top. It then
 * follows appearanceChanged for visibility, enabled state, vertical position and the change mark.
 * The mark swaps the tool tip between the servo's value and the resting tip kept in a dynamic
 * property.
 */
#include "app/EditorWidgets.h"

#include "app/AccessibleRoles.h"
#include "app/LevelSpinBox.h"
#include "app/Theme.h"
#include "params/editor/EditorControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

namespace editorwidgets {

namespace {

// The dynamic property holding the tool tip shown while the control has no change mark.
// setRestingTip writes it and the sync in place reads it.
constexpr char kRestingTip[] = "restingTip";

// Every slot reads the model's current state rather than the signal's argument: a rule may
// change the model again while the first change is still being delivered.
void place(EditorControl& model, const char* name, QWidget* widget, const QRect& rect)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(rect);
    // The model takes the rectangle's top as its own. Later syncs move the widget to model.top()
    // and keep its x.
    model.setTop(rect.top());
    auto sync = [&model, widget] {
        widget->setVisible(model.visible());
        widget->setEnabled(model.enabled());
        widget->move(widget->x(), model.top());
        // A value that differs from the servo's: the caption in the accent colour, the servo's value as its tip.
        const bool marked = !model.mark().isEmpty();
        // The style is polished again only when the mark flips, so that style sheet rules on the
        // "marked" property take effect.
        if (widget->property("marked").toBool() != marked) {
            widget->setProperty("marked", marked);
            widget->style()->unpolish(widget);
            widget->style()->polish(widget);
        }
        widget->setToolTip(marked ? model.mark() : widget->property(kRestingTip).toString());
    };
    // Run once now, so the widget shows the model's state before any signal arrives.
    sync();
    QObject::connect(&model, &EditorControl::appearanceChanged, widget, sync);
}

}  // namespace

QLabel* caption(Caption& model, const char* name, QWidget* page, const QRect& rect)
{
    auto* label = new QLabel(model.text(), page);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(model, name, label, rect);
    QObject::connect(&model, &Caption::textChanged, label, [&model, label] { label->setText(model.text()); });
    return label;
}

QSlider* trackBar(TrackBar& model, const char* name, QWidget* page, const QRect& rect)
{
    auto* slider = new QSlider(Qt::Horizontal, page);
    slider->setCursor(Qt::PointingHandCursor);
    auto sync = [&model, slider] {
        // Blocked so that setRange and setValue do not emit valueChanged back into the model's
        // setPosition.
        const QSignalBlocker quiet(slider);
        slider->setRange(model.lowest(), model.highest());
        slider->setValue(model.position());
    };
    // The range is set before the value. Otherwise a position of 128 would first be clamped to the
    // slider's default 0..99 range and shown as 99.
    sync();
    place(model, name, slider, rect);
    QObject::connect(&model, &TrackBar::rangeChanged, slider, sync);
    QObject::connect(&model, &TrackBar::positionChanged, slider, sync);
    QObject::connect(slider, &QSlider::valueChanged, &model, &TrackBar::setPosition);
    return slider;
}

QCheckBox* checkBox(CheckBox& model, const char* name, QWidget* page, const QRect& rect)
{
    auto* box = new QCheckBox(model.caption(), page);
    box->setChecked(model.checked());
    box->setCursor(Qt::PointingHandCursor);
    place(model, name, box, rect);
    QObject::connect(&model, &CheckBox::toggled, box, [&model, box] {
        const QSignalBlocker quiet(box);
        box->setChecked(model.checked());
    });
    // clicked comes only from the user's click, so the blocked setChecked in the toggled handler
    // never feeds back into the model.
    QObject::connect(box, &QCheckBox::clicked, &model, &CheckBox::setChecked);
    return box;
}

QComboBox* choiceList(ChoiceList& model, const char* name, QWidget* page, const QRect& rect)
{
    auto* combo = new QComboBox(page);
    combo->setCursor(Qt::PointingHandCursor);
    auto sync = [&model, combo] {
        const QSignalBlocker quiet(combo);
        QStringList shown;
        // The items are compared first, so a change of the current index alone does not clear and
        // refill the list.
        for (int i = 0; i < combo->count(); ++i) shown.append(combo->itemText(i));
        if (shown != model.items()) {
            combo->clear();
            combo->addItems(model.items());
        }
        combo->setCurrentIndex(model.currentIndex());
    };
    sync();
    place(model, name, combo, rect);
    QObject::connect(&model, &ChoiceList::itemsChanged, combo, sync);
    QObject::connect(&model, &ChoiceList::currentIndexChanged, combo, sync);
    // activated is emitted only for the user's choice, so setCurrentIndex in the sync does not
    // reach the model.
    QObject::connect(combo, &QComboBox::activated, &model, &ChoiceList::setCurrentIndex);
    return combo;
}

LevelSpinBox* levelEditor(LevelEditor& model, const char* name, QWidget* page, const QRect& rect)
{
    auto* spin = new LevelSpinBox(model, page);
    place(model, name, spin, rect);
    return spin;
}

void setRestingTip(QWidget* control, const QString& tip)
{
    control->setProperty(kRestingTip, tip);
    // A marked control keeps the servo's value as its tip. The new resting tip appears once the
    // mark goes and place's sync reads the property.
    if (!control->property("marked").toBool()) control->setToolTip(tip);
}

void describe(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

void describe(QWidget* control, const QString& name, Caption& value)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(value.text());
    // The description is rewritten each time the value caption's text changes, so a reader hears
    // the current value.
    QObject::connect(&value, &Caption::textChanged, control,
                     [control, &value] { accessible::setDescription(control, value.text()); });
}

QLabel* identityLabel(const char* name, QWidget* parent, const QRect& rect)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(rect);
    label->setFont(theme::textFont());
    label->setTextFormat(Qt::PlainText);  // the servo's name is the servo's: never markup
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace editorwidgets
