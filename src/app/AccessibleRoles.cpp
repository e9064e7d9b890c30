/*
 * Keeps a table from widget to its override (role, optional press action, optional shown-value
 * function) and installs, on first use, one Qt accessibility factory that looks each object up in
 * that table. For a listed object the factory builds a ShownValueSlider when a shown function is
 * set, otherwise an OverriddenWidget carrying the role and press. install discards any interface
 * Qt already made, so the next query goes through the factory, and drops the entry when the widget
 * is destroyed. setDescription and setName assign only when the text differs.
 */
#include "app/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QSlider>
#include <cmath>

namespace accessible {

namespace {

// One widget's entry; a set `shown` makes the factory treat the widget as a QSlider, and only
// setShownValue, which takes a QSlider, sets it.
struct Override {
    QAccessible::Role role;
    std::function<void()> press;
    std::function<double(int)> shown;
};

// A function-local static, so the table exists before the factory's first lookup, whatever the
// order of static initialisation.
QHash<const QObject*, Override>& overrides()
{
    static QHash<const QObject*, Override> table;
    return table;
}

class OverriddenWidget : public QAccessibleWidget {
public:
    // The role goes to the base interface; only the press action is kept here, since text, state
    // and actions are otherwise the base's.
    OverriddenWidget(QWidget* widget, const Override& o) : QAccessibleWidget(widget, o.role), press_(o.press) {}

    // A label that acts as a button is named by its text, as a label is.
    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty()) s = widget()->property("text").toString();
        return s;
    }
    // A widget whose focus is another's (a scroll area's viewport) does not claim it too.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (!s.focusable) s.focused = false;
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // The press action is put before the base's own actions, and only when one was given.
        if (press_) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override
    {
        // On a disabled widget the press is swallowed: it neither runs nor falls through to the
        // base's handling.
        if (action == pressAction() && press_) {
            if (widget()->isEnabled()) press_();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    std::function<void()> press_;
};

class ShownValueSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    ShownValueSlider(QSlider* slider, std::function<double(int)> shown)
        : QAccessibleWidget(slider, QAccessible::Slider), shown_(std::move(shown))
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Answering the value interface with this object is what makes readers call currentValue
        // and the other value methods below.
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        // The value text is the caption's number for the position, not the raw slider position.
        if (t == QAccessible::Value) return QString::number(shown_(slider()->value()));
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return shown_(slider()->value()); }
    QVariant minimumValue() const override { return shown_(slider()->minimum()); }
    QVariant maximumValue() const override { return shown_(slider()->maximum()); }
    QVariant minimumStepSize() const override
    {
        // The average shown change per position: positions 0..100 showing 0..50 give 0.5; max(1,
        // ...) keeps a slider whose minimum equals its maximum from dividing by zero.
        return (shown_(slider()->maximum()) - shown_(slider()->minimum()))
               / std::max(1, slider()->maximum() - slider()->minimum());
    }
    // The position whose shown number is nearest.
    void setCurrentValue(const QVariant& value) override
    {
        const double wanted = value.toDouble();
        // Scans every position; the strict less-than keeps the lower position on a tie, so with
        // shown(p) = 2p and 7 wanted, 3 (showing 6) wins over 4 (showing 8).
        int best = slider()->minimum();
        for (int p = slider()->minimum(); p <= slider()->maximum(); ++p)
            if (std::abs(shown_(p) - wanted) < std::abs(shown_(best) - wanted)) best = p;
        slider()->setValue(best);
    }

private:
    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
    std::function<double(int)> shown_;
};

QAccessibleInterface* overriddenInterface(const QString&, QObject* object)
{
    const auto it = overrides().constFind(object);
    // An object not in the table gets nullptr, which leaves Qt to build its own interface.
    if (it == overrides().constEnd()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (it->shown) return new ShownValueSlider(static_cast<QSlider*>(widget), it->shown);
    return new OverriddenWidget(widget, *it);
}

void install(QWidget* widget, Override o)
{
    // The static's initialiser runs once, so the factory is installed on the first call only.
    static const bool installed = (QAccessible::installFactory(&overriddenInterface), true);
    Q_UNUSED(installed);
    // Qt makes a widget's interface on its first event, which may have come already.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    // The destroyed connection is made only on a widget's first entry, so repeated calls do not
    // stack connections; insert then replaces any earlier override.
    if (!overrides().contains(widget))
        QObject::connect(widget, &QObject::destroyed, [](QObject* gone) { overrides().remove(gone); });
    overrides().insert(widget, std::move(o));
}

}  // namespace

void setRole(QWidget* widget, QAccessible::Role role) { install(widget, {role, {}, {}}); }

void setPress(QWidget* widget, QAccessible::Role role, std::function<void()> press)
{
    install(widget, {role, std::move(press), {}});
}

void setShownValue(QSlider* slider, std::function<double(int)> shown)
{
    install(slider, {QAccessible::Slider, {}, std::move(shown)});
}

void setDescription(QWidget* widget, const QString& description)
{
    // Comparing first avoids an accessibility event when the description is unchanged.
    if (widget->accessibleDescription() != description) widget->setAccessibleDescription(description);
}

void setName(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

}  // namespace accessible
