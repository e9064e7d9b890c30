/*
 * Models the editor's controls as state holders whose setters emit a signal only when a value
 * really changes, so setting the current value is silent. TrackBar and LevelEditor keep a declared
 * range plus one widening value (shown_ and given_) taken from a display, so a read value outside
 * the range is kept rather than clamped. setMin and setMax on TrackBar drop that widening again.
 * ChoiceList turns any out-of-range index into -1.
 */
#include "params/editor/EditorControls.h"

#include "params/editor/NumberText.h"

#include <algorithm>
#include <cmath>

void EditorControl::setVisible(bool visible)
{
    // Every setter here returns before emitting when nothing changes, so callers that need
    // dependent state settled must settle it themselves.
    if (visible_ == visible) return;
    visible_ = visible;
    emit appearanceChanged();
}

void EditorControl::setEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    emit appearanceChanged();
}

void EditorControl::setTop(int top)
{
    if (top_ == top) return;
    top_ = top;
    emit appearanceChanged();
}

void EditorControl::setMark(const QString& mark)
{
    if (mark_ == mark) return;
    mark_ = mark;
    emit appearanceChanged();
}

void Caption::setText(const QString& text)
{
    if (text_ == text) return;
    text_ = text;
    emit textChanged(text_);
}

TrackBar::TrackBar(int min, int max, int position, QObject* parent)
    : EditorControl(parent), min_(min), max_(max), position_(std::clamp(position, min, max))
{
}

int TrackBar::lowest() const
{
    // The shown value widens the range downward: min 130 and shown 100 give 100.
    return shown_ ? std::min(min_, *shown_) : min_;
}

int TrackBar::highest() const
{
    return shown_ ? std::max(max_, *shown_) : max_;
}

void TrackBar::setPosition(int position)
{
    // The upper bound is never below the lower one, so the clamp cannot invert.
    if (clamps_) position = std::clamp(position, lowest(), std::max(lowest(), highest()));
    if (position == position_) return;
    position_ = position;
    emit positionChanged(position_);
}

// Records the value as widening before it is set, so showPosition(100) on a bar of 130 to 255
// keeps 100 and emits rangeChanged.
void TrackBar::showPosition(int position)
{
    const int low = lowest(), high = highest();
    shown_ = position;
    // The signal carries the declared bounds even when lowest() and highest() now reach beyond
    // them.
    if (low != lowest() || high != highest()) emit rangeChanged(min_, max_);
    setPosition(position);
}

void TrackBar::setMin(int min)
{
    // Forgets the shown value, so the setPosition below clamps an earlier shown position into the
    // new range while clamping is on.
    shown_.reset();
    min_ = min;
    if (max_ < min_) max_ = min_;
    emit rangeChanged(min_, max_);
    setPosition(position_);
}

void TrackBar::setMax(int max)
{
    shown_.reset();
    max_ = max;
    if (min_ > max_) min_ = max_;
    emit rangeChanged(min_, max_);
    setPosition(position_);
}

void TrackBar::keepAnyPosition()
{
    clamps_ = false;
}

void CheckBox::setChecked(bool checked)
{
    if (checked_ == checked) return;
    checked_ = checked;
    emit toggled(checked_);
}

ChoiceList::ChoiceList(QStringList items, int index, QObject* parent)
    : EditorControl(parent), items_(std::move(items)), index_(index)
{
}

void ChoiceList::setCurrentIndex(int index)
{
    // Any index outside the items, including -2, becomes -1, meaning no selection.
    if (index < -1 || index >= count()) index = -1;
    if (index == index_) return;
    index_ = index;
    emit currentIndexChanged(index_);
}

void ChoiceList::appendItem(const QString& item)
{
    items_.append(item);
    emit itemsChanged();
}

void ChoiceList::deleteItem(int index)
{
    if (index < 0 || index >= count()) return;
    items_.removeAt(index);
    emit itemsChanged();
    // Deleting the selected last item, such as index 2 of three, clears the selection and raises
    // currentIndexChanged.
    if (index_ >= count()) setCurrentIndex(-1);
}

LevelEditor::LevelEditor(double min, double max, double value, LevelScale scale, QString unit, QObject* parent)
    : EditorControl(parent), min_(min), max_(max), value_(value), given_(value), scale_(scale), unit_(std::move(unit))
{
}

double LevelEditor::lowest() const
{
    // The declared minimum is rounded through the scale's byte; a given value below it widens the
    // range.
    return std::min(scale_.valueOf(scale_.byteOf(min_)), given_);
}

double LevelEditor::highest() const
{
    return std::max(scale_.valueOf(scale_.byteOf(max_)), given_);
}

void LevelEditor::setValue(double value)
{
    const double low = lowest(), high = highest();
    given_ = value;
    if (low != lowest() || high != highest()) emit rangeChanged();
    change(value);
}

void LevelEditor::change(double value)
{
    if (value == value_) return;
    value_ = value;
    emit valueChanged(value_);
}

void LevelEditor::setMax(double max)
{
    max_ = max;
    emit rangeChanged();
}

void LevelEditor::setScale(LevelScale scale)
{
    scale_ = scale;
    emit rangeChanged();
}

void LevelEditor::enterValue(double value)
{
    // A typed value is clamped and replaced by the value of its byte, unless it equals the given
    // value.
    const double limited = std::clamp(value, lowest(), highest());
    // The value a servo holds beyond the range is a byte's already, and may be one of a file.
    change(limited == given_ ? given_ : scale_.valueOf(scale_.byteOf(limited)));
}

double LevelEditor::step() const
{
    const int byte = scale_.byteOf(value_);
    // At byte 255 the step is measured against byte 254.
    const int next = byte < 255 ? byte + 1 : byte - 1;
    return std::abs(scale_.valueOf(static_cast<std::uint8_t>(next)) - scale_.valueOf(static_cast<std::uint8_t>(byte)));
}

void LevelEditor::stepBy(int steps)
{
    // Moves by whole bytes within the byte span of lowest and highest. Landing on the given
    // value's byte restores the given value exactly.
    const int byte = std::clamp(scale_.byteOf(value_) + steps, int(scale_.byteOf(lowest())), int(scale_.byteOf(highest())));
    const double stepped = scale_.valueOf(static_cast<std::uint8_t>(byte));
    change(scale_.byteOf(given_) == byte ? given_ : stepped);
}

QString LevelEditor::displayText() const
{
    return fixedText(value_, 1) + QLatin1Char(' ') + unit_;
}
