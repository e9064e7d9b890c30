#include "files/ServoFacts.h"

#include "link/ProductionGate.h"
#include "link/Session.h"

namespace {

QString withoutPrefix(const QString& label, const QString& prefix)
{
    return label.startsWith(prefix) ? label.mid(prefix.size()) : label;
}

}  // namespace

ServoFacts CurrentServoFacts(Session& session)
{
    const ServoPanel& panel = session.panel;
    const ServoKind* kind = FindServoKind(session.state.ServoKind);
    const bool page855 = kind && kind->page == EditorPage::cxtbsht4;
    ServoFacts facts;
    if (session.channel.AdapterDevice)
        facts.adapter = QString::fromStdString(session.channel.AdapterDevice->GetProductName());
    facts.kind = session.state.ServoKind;
    facts.servo.name = withoutPrefix(page855 ? panel.cxlbl5 : panel.cxlblServoName, kServoNamePrefix);
    facts.servo.productionDate = withoutPrefix(page855 ? panel.cxlbl6 : panel.cxlblManuf, kManufacturePrefix);
    facts.servo.firmware = withoutPrefix(page855 ? panel.cxlbl7 : panel.cxlblFirm, kFirmwarePrefix);
    facts.defaultAllowed = DefaultAllowed(session.state);
    facts.upfAllowed = UpfAllowed(session.state);
    return facts;
}
