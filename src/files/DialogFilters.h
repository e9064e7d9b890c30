#pragma once

#include <QString>

// The filters of the open dialog dlgOpen1 and the save dialog dlgSave1, in Qt form. Every
// command picks its entry by 1-based index before showing a dialog, so no choice carries over.
inline const QString kOpenDialogFilters = QStringLiteral(
    "Servo config file(*.svo) (*.svo);;Servo firewire file(*.sfw) (*.sfw);;Servo config file(*.svc) (*.svc);;"
    "Readable parameters(*.json) (*.json)");
constexpr int kOpenSvoEntry = 1;
constexpr int kOpenSfwEntry = 2;
constexpr int kOpenSvcEntry = 3;

inline const QString kSaveDialogFilters =
    QStringLiteral("Servo config file(*.svo) (*.svo);;Servo config file(*.svc) (*.svc);;"
                   "Readable parameters(*.json) (*.json)");
constexpr int kSaveSvoEntry = 1;
constexpr int kSaveSvcEntry = 2;
