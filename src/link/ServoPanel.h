#pragma once

#include "memory/ServoKinds.h"

#include <QObject>
#include <QString>

inline const QString kServoNamePrefix = QStringLiteral("Servo Name: ");
inline const QString kManufacturePrefix = QStringLiteral("Manufacture: ");
inline const QString kFirmwarePrefix = QStringLiteral("Firmware: ");

// What the window shows about the adapter and the servo, apart from the editor's controls:
// the identity labels of both editor pages, the connection indicator, the active editor page
// and the enabled state of the Default and UPF buttons. Plain state; views bind to changed().
class ServoPanel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Identity labels of the first page (kinds 850 and 438) and of the kind-855 page.
    QString cxlblServoName = kServoNamePrefix, cxlblManuf = kManufacturePrefix, cxlblFirm = kFirmwarePrefix;
    QString cxlbl5 = kServoNamePrefix, cxlbl6 = kManufacturePrefix, cxlbl7 = kFirmwarePrefix;

    bool connected = false;                            // imgConn shown (else imgNoConn)
    bool adapterUnusable = false;                      // not connected, but an adapter is there
    bool accessDenied = false;                         // unusable because the system refused access
    bool editorFilled = false;                         // a servo's or a file's values have been shown
    EditorPage activePage = EditorPage::cxtbsht1;
    bool defaultEnabled = true;                        // vgcrnrbtnCornerButton9
    bool upfEnabled = true;                            // vgcrnrbtnCornerButton5

    void resetIdentityLabels();
    void ShowConnection(bool isConnected);
    // Not connected although an adapter is plugged in: access denied, cannot be opened, no handshake.
    void ShowUnusableAdapter();
    // Not connected because the system refused access to the adapter that is plugged in.
    void ShowDeniedAdapter();
    // The editor holds real values from now on (it shows start values until then).
    void setEditorFilled();
    void setActivePage(EditorPage page);
    void setDefaultEnabled(bool enabled);
    void setUpfEnabled(bool enabled);
    // Call after changing the label fields directly.
    void notify() { emit changed(); }

signals:
    void changed();
};
