#pragma once

#include <QDialog>
#include <QPoint>

class Form2Picture;
class QLabel;
class QPushButton;

// The model confirmation dialog: a borderless modal question with Yes and No over a picture
// that drags the dialog. Created hidden at start-up and reused for every question.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // The answer of the current showing: 1 Yes, 0 No (also when the dialog is closed otherwise).
    int Confirmed = 0;

    Form2Picture* img1;
    QLabel* ilbl1;
    QPushButton* btn1;  // Yes
    QPushButton* btn2;  // No

    // Shows the question for `modelName` modally, placed 170 pixels right of and 200 below
    // `mainWindowTopLeft`. True when the user answered Yes.
    bool AskModel(const QString& modelName, const QPoint& mainWindowTopLeft);

    static QString questionText(const QString& modelName);

private:
    void fitMessage();

public slots:
    void btn1Click();
    void btn2Click();
};
