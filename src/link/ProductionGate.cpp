/*
 * Decides whether Default (restore factory settings) and UPF (firmware update) are offered for the
 * servo that LinkState describes, and what the greyed controls say instead. CheckProductionDate
 * stores the date gate in ProductionDateOk. DefaultAllowed and UpfAllowed combine that flag with
 * the gates of the kind FindServoKind returns, so for a newly attached servo they only mean
 * something after its date has been checked.
 */
#include "link/ProductionGate.h"

#include "memory/ProductionDate.h"

void CheckProductionDate(LinkState& state, const std::uint8_t* block)
{
    state.ProductionDateOk = ProductionDateGateOpen(BlockProductionDate(block));
}

QString GateClosedReason(const LinkState& state)
{
    const ServoKind* kind = FindServoKind(state.ServoKind);
    // A servo the poll does not recognise, but Read would (ReadOnlyKind is set), gets no kind
    // until a Read has been done.
    if (!kind && state.ReadOnlyKind != kKindNone)
        return QStringLiteral("Press Read first: only Read recognises this servo.");
    if (!kind) return QStringLiteral("Attach a servo and press Read first.");
    const QString kindText = QString::number(kind->code);
    // Reasons go from the most fixed to the least: kinds with no gate at all, then kinds without
    // factory settings, and the production date last.
    if (kind->defaultGate == Gate::Never && kind->upfGate == Gate::Never)
        return QStringLiteral("Not available for kind-%1 servos: they have no factory settings to restore and "
                              "no firmware update.").arg(kindText);
    if (kind->defaultGate == Gate::Never)
        return QStringLiteral("Not available for kind-%1 servos: they have no factory settings to restore.").arg(kindText);
    // This text is reached for every kind whose Default gate is not Never, so it assumes the date
    // is what closed the gate.
    return QStringLiteral("Only for servos made on or after 2020-05-01: this servo's production date is "
                          "earlier or cannot be read.");
}

bool DefaultAllowed(const LinkState& state)
{
    const ServoKind* kind = FindServoKind(state.ServoKind);
    // An unknown kind never allows Default, whatever the date flag says.
    return kind && GateOpen(kind->defaultGate, state.ProductionDateOk);
}

bool UpfAllowed(const LinkState& state)
{
    // Without a servo the poll knows, the boot loader tells the model.
    const ServoKind* kind = FindServoKind(state.ServoKind);
    return !state.ServoPresent || !kind || GateOpen(kind->upfGate, state.ProductionDateOk);
}

QString EditorHint(const LinkState& state)
{
    const ServoKind* kind = FindServoKind(state.ServoKind);
    if (kind && !kind->hasEditor)
        return QStringLiteral("Kind-%1 servo: no parameters to edit here").arg(kind->code);
    return QStringLiteral("Press Read or Open to start editing");
}
