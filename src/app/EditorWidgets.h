#pragma once

#include <QRect>

class Caption;
class CheckBox;
class ChoiceList;
class EditorControl;
class LevelEditor;
class LevelSpinBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QString;
class QWidget;
class TrackBar;

// Widgets of the parameter editor, each created on its page at its place and bound to its
// headless model both ways: a change of the model shows in the widget (with the widget's own
// signals blocked), and user input goes to the model's setters, so the editor's rules run once.
// The widget's place is the model's top from then on; the model moving moves the widget.
namespace editorwidgets {

QLabel* caption(Caption& model, const char* name, QWidget* page, const QRect& place);
QSlider* trackBar(TrackBar& model, const char* name, QWidget* page, const QRect& place);
QCheckBox* checkBox(CheckBox& model, const char* name, QWidget* page, const QRect& place);
QComboBox* choiceList(ChoiceList& model, const char* name, QWidget* page, const QRect& place);
LevelSpinBox* levelEditor(LevelEditor& model, const char* name, QWidget* page, const QRect& place);

// The tip a control shows while no change mark replaces it with the servo's value.
void setRestingTip(QWidget* control, const QString& tip);

// What a screen reader says of a control: its name and a description; a slider's description
// follows its value caption ("Travel Range: 128").
void describe(QWidget* control, const QString& name, const QString& description);
void describe(QWidget* control, const QString& name, Caption& value);

// An identity label; the window sets its text from the shown servo.
QLabel* identityLabel(const char* name, QWidget* parent, const QRect& place);

}  // namespace editorwidgets
