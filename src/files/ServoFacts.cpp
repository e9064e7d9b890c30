#include "files/ServoFacts.h"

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
    const bool page855 = session.state.ServoKind == kKind855;
    ServoFacts facts;
    if (session.channel.AdapterDevice)
        facts.adapter = QString::fromStdString(session.channel.AdapterDevice->GetProductName());
    facts.kind = session.state.ServoKind;
    facts.servo.name = withoutPrefix(page855 ? panel.cxlbl5 : panel.cxlblServoName, kServoNamePrefix);
    facts.servo.productionDate = withoutPrefix(page855 ? panel.cxlbl6 : panel.cxlblManuf, kManufacturePrefix);
    facts.servo.firmware = withoutPrefix(page855 ? panel.cxlbl7 : panel.cxlblFirm, kFirmwarePrefix);
    facts.defaultAllowed = panel.defaultEnabled;
    facts.upfAllowed = panel.upfEnabled;
    return facts;
}
