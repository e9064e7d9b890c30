#pragma once

#include "link/ShownServo.h"

#include <QString>

class QLabel;

// The captions of the identity labels, each followed by its text.
inline const QString kServoNamePrefix = QStringLiteral("Servo Name: ");
inline const QString kManufacturePrefix = QStringLiteral("Manufacture: ");
inline const QString kFirmwarePrefix = QStringLiteral("Firmware: ");

// Shows one page's identity in that page's three labels.
void ShowIdentity(const ShownIdentity& identity, QLabel& name, QLabel& productionDate, QLabel& firmware);
