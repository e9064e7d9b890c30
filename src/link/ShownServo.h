#pragma once

#include "memory/ServoKinds.h"

#include <QObject>
#include <QString>
#include <array>

// The servo's identity as one editor page shows it: name, production date and firmware, as text.
struct ShownIdentity {
    QString name;
    QString productionDate;
    QString firmware;

    bool operator==(const ShownIdentity&) const = default;
};

// What the connection indicator tells about the adapter.
enum class AdapterStatus {
    None,          // no adapter, or it went away
    Connected,
    Unusable,      // plugged in, but cannot be opened or does not answer its handshake
    AccessDenied,  // unusable because the system refused access to it
};

// The facts the window shows about the adapter and the servo besides the editor's controls:
// each editor page's identity, the adapter's status, the page in front and whether the editor
// holds real values. Views bind to changed().
class ShownServo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Each page keeps its own identity: a step fills the one of the page it shows.
    const ShownIdentity& identity(EditorPage page) const { return identities_[index(page)]; }
    void setName(EditorPage page, const QString& name);
    void setProductionDate(EditorPage page, const QString& date);
    void setFirmware(EditorPage page, const QString& firmware);
    void clearIdentities();

    AdapterStatus adapter() const { return adapter_; }
    void setAdapter(AdapterStatus status);

    // The editor holds real values from now on (it shows start values until then).
    bool editorFilled() const { return editorFilled_; }
    void setEditorFilled();

    EditorPage activePage() const { return activePage_; }
    void setActivePage(EditorPage page);

    // The servo's presence, kind or production date changed: what the view derives from them
    // (whether Default and UPF are offered) is due again.
    void servoChanged() { emit changed(); }

signals:
    void changed();

private:
    static std::size_t index(EditorPage page) { return page == EditorPage::cxtbsht4 ? 1 : 0; }

    std::array<ShownIdentity, 2> identities_;
    AdapterStatus adapter_ = AdapterStatus::None;
    bool editorFilled_ = false;
    EditorPage activePage_ = EditorPage::cxtbsht1;
};
