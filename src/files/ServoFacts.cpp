/*
 * Collects, from a Session, the adapter's product name, the servo kind, the identity shown for
 * that kind's editor page, and whether Default and UPF are allowed, into one ServoFacts value.
 */
#include "files/ServoFacts.h"

#include "link/ProductionGate.h"
#include "link/Session.h"

ServoFacts CurrentServoFacts(Session& session)
{
    const ServoKind* kind = FindServoKind(session.state.ServoKind);
    // An unknown kind falls back to the cxtbsht1 page's identity.
    const ShownIdentity& shown = session.shown.identity(kind ? kind->page : EditorPage::cxtbsht1);
    ServoFacts facts;
    // Without an adapter device, `adapter` stays empty.
    if (session.channel.AdapterDevice)
        facts.adapter = QString::fromStdString(session.channel.AdapterDevice->GetProductName());
    facts.kind = session.state.ServoKind;
    facts.servo.name = shown.name;
    facts.servo.productionDate = shown.productionDate;
    facts.servo.firmware = shown.firmware;
    facts.defaultAllowed = DefaultAllowed(session.state);
    facts.upfAllowed = UpfAllowed(session.state);
    return facts;
}
