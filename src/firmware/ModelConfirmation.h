#pragma once

#include <QString>

// Asks the user whether to write a firmware meant for `modelName` to a servo whose model cannot
// be determined. The program answers it with the dialog Form2; tests answer it themselves.
class ModelConfirmation {
public:
    virtual ~ModelConfirmation() = default;
    // True for Yes; No and closing the question count as false.
    virtual bool confirm(const QString& modelName) = 0;
};
