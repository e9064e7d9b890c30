#pragma once

#include <QAccessible>
#include <functional>

class QSlider;
class QString;
class QWidget;

// What a screen reader is told of a widget where Qt's own guess misleads it: a drawn link is a
// link, a value chip a button, the borderless window a frame, a slider's value the number its
// caption shows. Each call replaces the interface Qt may already have made for the widget.
namespace accessible {

void setRole(QWidget* widget, QAccessible::Role role);
// The role, and a press action that runs `press` while the widget is enabled.
void setPress(QWidget* widget, QAccessible::Role role, std::function<void()> press);
// Value, range and step in the units of the caption: `shown` gives the number shown for a position.
void setShownValue(QSlider* slider, std::function<double(int)> shown);

// Each set is an event a reader hears: these set only what changes.
void setDescription(QWidget* widget, const QString& description);
void setName(QWidget* widget, const QString& name);

}  // namespace accessible
