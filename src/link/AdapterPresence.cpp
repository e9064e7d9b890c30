/*
 * Follows the adapter through arrival, removal and a retry poll, sharing the session's channel,
 * link-state flags, message log and status indicator. jv1Arrival and retryLockedAdapter check the
 * device out and hand it to OpenAdapter, which runs the handshake and announces the adapter. A
 * failed checkout goes to reportUnusable, which writes the log line and sets the indicator. tmr1_
 * drives retryLockedAdapter: it is started both for a busy adapter and after a successful open.
 */
#include "link/AdapterPresence.h"

#include <array>
#include <utility>

QString CannotOpenLine(const std::string& reason)
{
    // An empty reason drops the parentheses; the reason "Device or resource busy" gives "cannot be
    // opened (Device or resource busy): ...".
    const QString why = reason.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromStdString(reason));
    return QStringLiteral("Adapter found but it cannot be opened%1: unplug the adapter and plug it in again.").arg(why);
}

QString AdapterBusyLine(const QString& holder)
{
    return QStringLiteral("The adapter is in use by %1: close it to use the adapter here.").arg(holder);
}

AdapterPresence::AdapterPresence(Session& session, HidController& jv1, QTimer& tmr1, QObject* parent)
    : QObject(parent), s_(session), jv1_(jv1), tmr1_(tmr1)
{
    connect(&jv1_, &HidController::arrival, this, &AdapterPresence::jv1Arrival);
    connect(&jv1_, &HidController::deviceUnplug, this, &AdapterPresence::jv1DeviceUnplug);
    connect(&tmr1_, &QTimer::timeout, this, &AdapterPresence::retryLockedAdapter);
}

QString AdapterTakenLine(const QString& holder)
{
    return QStringLiteral("The adapter is free now that %1 has let it go: taken.").arg(holder);
}

void AdapterPresence::retryLockedAdapter()
{
    // tmr1_ also ticks while an opened adapter is held. Returning when no holder is recorded or a
    // device is already held keeps a second checkout from happening.
    if (s_.state.AdapterHolder.empty() || s_.channel.AdapterDevice) return;
    auto device = jv1_.CheckOutByID(kAdapterVendorId, kAdapterProductId);
    if (!device) {
        const CheckOutFailure failure = jv1_.lastCheckOutFailure();
        // Still held by the other program: the holder name and the timer stay, so the next tick
        // tries again.
        if (failure == CheckOutFailure::Busy) return;
        // Gone, or unusable for another reason: stop trying and say so as an arrival would.
        s_.state.AdapterHolder.clear();
        tmr1_.stop();
        reportUnusable(failure);
        return;
    }
    // Emptying AdapterHolder before opening makes later ticks return early. The old name survives
    // only for the taken line, which lands after OpenAdapter has cleared the log.
    const QString holder = QString::fromStdString(std::exchange(s_.state.AdapterHolder, {}));
    s_.channel.AdapterDevice = std::move(device);
    s_.state.AdapterAttached = true;
    s_.state.ServoWasPresent = false;
    s_.state.ServoPresent = false;
    OpenAdapter();
    s_.cxm1.append(AdapterTakenLine(holder));
}

void AdapterPresence::jv1Arrival(const HidDeviceInfo& device)
{
    if (device.vendorId != kAdapterVendorId || device.productId != kAdapterProductId) return;

    auto& channel = s_.channel;
    CheckOutFailure failure = CheckOutFailure::None;
    // A fresh arrival drops any pending retry; reportUnusable records the holder again if the
    // adapter is still busy.
    s_.state.AdapterHolder.clear();
    // An adapter already checked out is kept rather than checked out again; only the handshake and
    // announcement run again.
    if (!channel.AdapterDevice) {
        channel.AdapterDevice = jv1_.CheckOutByID(kAdapterVendorId, kAdapterProductId);
        if (!channel.AdapterDevice) failure = jv1_.lastCheckOutFailure();
    }

    if (channel.AdapterDevice) {
        s_.state.AdapterAttached = true;
        // Before the adapter is shown, so that the view shows no servo with it.
        s_.state.ServoWasPresent = false;
        s_.state.ServoPresent = false;
        OpenAdapter();
    } else {
        s_.state.AdapterAttached = false;
        ResetAdapterState();
        // The timer stops before reportUnusable, which restarts it only for Busy.
        tmr1_.stop();
        reportUnusable(failure);
    }
}

void AdapterPresence::reportUnusable(CheckOutFailure failure)
{
    // Silence here would leave the user with a plugged-in adapter and no clue why nothing happens.
    switch (failure) {
    // Nothing is known to be wrong here, so nothing is said and the indicator is left alone.
    case CheckOutFailure::None:
    case CheckOutFailure::NotFound:
        return;
    // Returns before the final Unusable so the indicator stays AccessDenied, the status on which
    // AdapterNotice adds its udev hint.
    case CheckOutFailure::PermissionDenied:
        s_.cxm1.append(kAccessDeniedLine);
        s_.shown.setAdapter(AdapterStatus::AccessDenied);
        return;
    case CheckOutFailure::Busy:
        s_.state.AdapterHolder = jv1_.lastCheckOutReason();
        s_.cxm1.append(AdapterBusyLine(QString::fromStdString(s_.state.AdapterHolder)));
        // Taken as soon as the holder lets it go (retryLockedAdapter).
        tmr1_.start();
        break;
    case CheckOutFailure::OtherError:
        s_.cxm1.append(CannotOpenLine(jv1_.lastCheckOutReason()));
        break;
    }
    // Reached only by Busy and OtherError.
    s_.shown.setAdapter(AdapterStatus::Unusable);
}

void AdapterPresence::OpenAdapter()
{
    auto& state = s_.state;
    if (!s_.channel.AdapterDevice || !state.AdapterAttached) {
        state.AdapterReady = false;
        s_.cxm1.append(QStringLiteral("Adapter remove!"));
        s_.shown.setAdapter(AdapterStatus::None);
        return;
    }
    if (!AdapterHandshake()) {
        state.AdapterAnnounced = false;
        s_.cxm1.append(kHandshakeFailedLine);
        // An adapter that stays ready keeps its indicator.
        if (!state.AdapterReady) s_.shown.setAdapter(AdapterStatus::Unusable);
        return;
    }
    state.AdapterAnnounced = true;
    state.AdapterReady = true;
    // A successful open clears the log, so earlier busy or failure lines disappear.
    s_.cxm1.clear();
    s_.cxm1.append(QStringLiteral("Info:") + QString::fromStdString(s_.channel.AdapterDevice->GetProductName()));
    s_.cxm1.append(QStringLiteral("Adapter plug-in!"));
    s_.shown.setAdapter(AdapterStatus::Connected);
    tmr1_.start();
}

bool AdapterPresence::AdapterHandshake()
{
    auto& channel = s_.channel;
    std::array<std::uint8_t, kStateBlockLength> block{};
    // A state byte of Ready succeeds at once without writing. Any value other than Uninitialised
    // or Ready fails. Uninitialised: the block just read is written back at kStateWriteAddress,
    // and the open succeeds only if a fresh read shows Ready.
    if (!channel.ReadServoData(cmdAdapterRead, 0x0000, block.data(), kStateBlockLength)) return false;
    if (block[0] != kStateUninitialised) return block[0] == kStateReady;

    if (!channel.WriteServoData(cmdAdapterWrite, kStateWriteAddress, block.data(), kStateBlockLength)) return false;
    if (!channel.ReadServoData(cmdAdapterRead, 0x0000, block.data(), kStateBlockLength)) return false;
    if (block[0] != kStateReady) return false;
    s_.cxm1.append(QStringLiteral("Initial read parameter!"));
    return true;
}

void AdapterPresence::ResetAdapterState()
{
    s_.state.AdapterReady = false;
    s_.shown.setAdapter(AdapterStatus::None);
    // An adapter that was never announced leaves no removal line.
    if (s_.state.AdapterAnnounced) s_.cxm1.append(QStringLiteral("Adapter remove!"));
    s_.state.ServoWasPresent = false;
    s_.state.ServoPresent = false;
    s_.state.ReadOnlyKind = kKindNone;
    s_.shown.clearIdentities();
}

void AdapterPresence::jv1DeviceUnplug()
{
    s_.state.AdapterReady = false;
    tmr1_.stop();
    s_.state.AdapterAttached = false;
    // Resetting the pointer destroys the device object, which releases the adapter before the
    // state is reset.
    s_.channel.AdapterDevice.reset();
    ResetAdapterState();
}

void AdapterPresence::FormDestroy()
{
    s_.channel.AdapterDevice.reset();
}
