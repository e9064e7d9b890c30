/*
 * Writes each identity field into its label after that label's fixed caption, such as "Servo Name:
 * ".
 */
#include "app/IdentityLabels.h"

#include <QLabel>

void ShowIdentity(const ShownIdentity& identity, QLabel& name, QLabel& productionDate, QLabel& firmware)
{
    name.setText(kServoNamePrefix + identity.name);
    productionDate.setText(kManufacturePrefix + identity.productionDate);
    firmware.setText(kFirmwarePrefix + identity.firmware);
}
