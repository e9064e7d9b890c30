#pragma once

#include <QAbstractSpinBox>

class LevelEditor;

// The spin widget of an overload level editor. It shows the model's value with one decimal and
// its unit, and hands user input (typed or stepped) to the model, which limits it to its limits;
// the value itself stays in the model unrounded. Value, limits and step are properties under the names
// of Qt's spin boxes, which is where assistive technology reads them.
class LevelSpinBox : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(double value READ value)
    Q_PROPERTY(double minimum READ minimum)
    Q_PROPERTY(double maximum READ maximum)
    Q_PROPERTY(double stepSize READ stepSize)
public:
    LevelSpinBox(LevelEditor& model, QWidget* parent);

    double value() const;
    // The model's limits of user input: its range, widened to a value the servo holds beyond it.
    double minimum() const;
    double maximum() const;
    double stepSize() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    void showModel();
    void commitText();

    LevelEditor& model_;
};
