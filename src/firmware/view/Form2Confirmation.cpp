/*
 * Asks the update's model question through Form2, placed by the main window's position.
 */
#include "firmware/view/Form2Confirmation.h"

#include "firmware/view/TForm2.h"

#include <QWidget>

bool Form2Confirmation::confirm(const QString& modelName)
{
    return form2_.AskModel(modelName, mainWindow_.pos());
}
