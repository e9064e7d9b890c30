#pragma once

#include <QAbstractSpinBox>

class LevelEditor;

// The spin widget of an overload level editor. It shows the model's value with one decimal and
// its unit, and hands user input (typed or stepped) to the model, which limits it to the range;
// the value itself stays in the model unrounded.
class LevelSpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    LevelSpinBox(LevelEditor& model, QWidget* parent);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    void showModel();
    void commitText();

    LevelEditor& model_;
};
