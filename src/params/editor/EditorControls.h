#pragma once

#include "params/editor/LevelUnits.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// Headless models of the editor's controls. They carry the event semantics the editor rules
// rely on: a programmatic change raises the same signal as user input. Widgets mirror them.

class EditorControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool visible() const { return visible_; }
    bool enabled() const { return enabled_; }
    int top() const { return top_; }
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void setTop(int top);
    // What the servo holds where the control's value differs from it; empty when it does not.
    const QString& mark() const { return mark_; }
    void setMark(const QString& mark);

signals:
    void appearanceChanged();  // visible, enabled, top or mark

private:
    bool visible_ = true;
    bool enabled_ = true;
    int top_ = 0;
    QString mark_;
};

// A caption whose text the rules rewrite.
class Caption : public EditorControl {
    Q_OBJECT
public:
    explicit Caption(QString text = {}, QObject* parent = nullptr) : EditorControl(parent), text_(std::move(text)) {}
    const QString& text() const { return text_; }
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);

private:
    QString text_;
};

// Clamps every position to its range; positionChanged fires on every change of position,
// also when a range change moves it.
//
// A servo can hold a value beyond the range (another tool, a file's whole setup): a position
// shown from its bytes is kept as it is, and the limits of user input widen to take it in, so
// that the user can move away and come back to what the servo holds. The widening lasts until
// the next position shown or the next range set (another kind's page).
class TrackBar : public EditorControl {
    Q_OBJECT
public:
    TrackBar(int min, int max, int position, QObject* parent = nullptr);
    // The design range.
    int min() const { return min_; }
    int max() const { return max_; }
    // The limits of user input: the range, widened to the position last shown.
    int lowest() const;
    int highest() const;
    int position() const { return position_; }
    // User input and the rules: limited to lowest()..highest().
    void setPosition(int position);
    // A position a display of a servo's bytes gives; kept exactly, whatever the range.
    void showPosition(int position);
    // A kind's range; it ends the widening and limits the position.
    void setMin(int min);
    void setMax(int max);
    // From now on every position is kept as given, in range or not: for an editor that carries
    // a block's bytes as they are rather than as the window shows them. The range stays as set.
    void keepAnyPosition();

signals:
    void positionChanged(int position);
    void rangeChanged(int min, int max);

private:
    int min_, max_, position_;
    std::optional<int> shown_;
    bool clamps_ = true;
};

// toggled fires on every change of the checked state, programmatic ones included.
class CheckBox : public EditorControl {
    Q_OBJECT
public:
    explicit CheckBox(QString caption, QObject* parent = nullptr) : EditorControl(parent), caption_(std::move(caption)) {}
    const QString& caption() const { return caption_; }
    bool checked() const { return checked_; }
    void setChecked(bool checked);

signals:
    void toggled(bool checked);

private:
    QString caption_;
    bool checked_ = false;
};

// A drop-down list without free text. -1 means no selection.
class ChoiceList : public EditorControl {
    Q_OBJECT
public:
    ChoiceList(QStringList items, int index, QObject* parent = nullptr);
    const QStringList& items() const { return items_; }
    int count() const { return int(items_.size()); }
    int currentIndex() const { return index_; }
    void setCurrentIndex(int index);
    void appendItem(const QString& item);
    void deleteItem(int index);

signals:
    void itemsChanged();
    void currentIndexChanged(int index);

private:
    QStringList items_;
    int index_;
};

// A spin editor that keeps the exact value it is given; its range limits user input only,
// and it shows one decimal followed by its unit.
//
// User input lands on the values a byte can hold (its scale): a typed value becomes the value of
// the byte it assembles to, a step moves by one byte, and the limits are the values of the bytes
// the design range assembles to (29 % is byte 73, which itself shows as 28.6 %). A servo can
// hold a level beyond them: such a value is shown as itself, and the limits of user input widen
// to take it in, so that the user can step away and come back to what the servo holds. The
// widening lasts until the next value given.
class LevelEditor : public EditorControl {
    Q_OBJECT
public:
    LevelEditor(double min, double max, double value, LevelScale scale, QString unit, QObject* parent = nullptr);
    double value() const { return value_; }
    // The design range: what the readable format names.
    double min() const { return min_; }
    double max() const { return max_; }
    // The limits of user input: the values of the range's bytes, widened to the value last given.
    double lowest() const;
    double highest() const;
    const QString& unit() const { return unit_; }
    // A value given by a display or a file; kept exactly, whatever the range.
    void setValue(double value);
    // A kind's range and scale; they change together with the kind shown.
    void setMax(double max);
    void setScale(LevelScale scale);
    // User input: limited to lowest()..highest() and put on the value of its byte.
    void enterValue(double value);
    // User input: `steps` bytes up or down, within lowest()..highest().
    void stepBy(int steps);
    // What one step changes the shown value by, about the present value.
    double step() const;
    QString displayText() const;

signals:
    void valueChanged(double value);
    void rangeChanged();

private:
    void change(double value);

    double min_, max_, value_;
    double given_;  // the value last given by setValue
    LevelScale scale_;
    QString unit_;
};
