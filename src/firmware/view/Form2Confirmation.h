#pragma once

#include "firmware/ModelConfirmation.h"

class QWidget;
class TForm2;

// The program's answer to the update's question: Form2, placed against the main window.
class Form2Confirmation final : public ModelConfirmation {
public:
    Form2Confirmation(TForm2& form2, const QWidget& mainWindow) : form2_(form2), mainWindow_(mainWindow) {}
    bool confirm(const QString& modelName) override;

private:
    TForm2& form2_;
    const QWidget& mainWindow_;
};
