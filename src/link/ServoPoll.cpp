#include "link/ServoPoll.h"

#include "link/ProductionGate.h"
#include "link/ServoText.h"

#include "memory/MemoryMap.h"
#include "memory/ServoIdentity.h"
#include "memory/VersionAnswer.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::uint8_t kQueryOrdinary = 0x04;
constexpr std::uint8_t kQueryAlternate = 0xFE;
constexpr std::size_t kAnswerOffset = 5; // the VersionAnswer in the reply

const QString kIdentityRetry =
    QStringLiteral("Can't read the new servo's identity and parameters: trying again while it stays attached.");

}  // namespace

ServoPoll::ServoPoll(Session& session, ParameterDisplay* display, QObject* parent)
    : QObject(parent), s_(session), display_(display)
{
    tmr1.setInterval(std::chrono::milliseconds(300));
    connect(&tmr1, &QTimer::timeout, this, &ServoPoll::tmr1Timer);
}

void ServoPoll::tmr1Timer()
{
    auto& state = s_.state;
    if (!state.AdapterReady) {
        state.PollBusy = false;
        return;
    }
    state.PollBusy = true;
    query_.fill(0);
    query_[0] = kReportId;
    query_[1] = cmdVersion;
    query_[4] = nextQueryVariant();
    // A failed exchange leaves PollBusy set until a later poll completes.
    if (!s_.channel.writeReport(query_)) return;
    if (!s_.channel.readReport(reply_)) return;

    decodeReply();
    if (state.ServoPresent && (!state.ServoWasPresent || identityPending_)) attachOrRetry();
    if (state.ServoWasPresent && !state.ServoPresent) s_.cxm1.append(QStringLiteral("Servo remove!"));
    state.ServoWasPresent = state.ServoPresent;
    state.PollBusy = false;
}

std::uint8_t ServoPoll::nextQueryVariant()
{
    auto& state = s_.state;
    if (state.ServoPresent) {
        const ServoKind* kind = FindServoKind(state.ServoKind);
        return kind && kind->ordinaryQuery ? kQueryOrdinary : kQueryAlternate;
    }
    state.PollPhase = state.PollPhase == 0 ? 1 : 0;
    return state.PollPhase == 1 ? kQueryOrdinary : kQueryAlternate;
}

void ServoPoll::decodeReply()
{
    auto& state = s_.state;
    if (reply_[1] != 0x01 || reply_[2] != 0x00) {
        noteReadOnlyKind(nullptr);
        if (!state.ServoPresent) return;
        state.ServoPresent = false;
        s_.shown.servoChanged();
        return;
    }
    const auto answer = VersionAnswer::FromBytes(reply_.data() + kAnswerOffset);
    // PollPhase 0: the reply answers the alternate query.
    const ServoKind* found = KindOfPollAnswer(answer.type, answer.version2, state.PollPhase == 0);
    state.ServoPresent = found != nullptr;
    const ServoKind* forRead = found ? nullptr : KindOfReadAnswer(answer.type, answer.version2);
    noteReadOnlyKind(forRead);
    // A servo only Read recognises keeps the kind Read gave it while it answers as that kind, so
    // that the commands after a Read see the servo the Read saw.
    const bool keptFromRead = forRead && forRead->code == state.ServoKind;
    state.ServoKind = found ? found->code : keptFromRead ? state.ServoKind : kKindNone;
    s_.shown.setActivePage(found ? found->page : EditorPage::cxtbsht1);
}

void ServoPoll::noteReadOnlyKind(const ServoKind* kind)
{
    const std::int32_t code = kind ? kind->code : kKindNone;
    if (code == s_.state.ReadOnlyKind) return;
    s_.state.ReadOnlyKind = code;
    s_.shown.servoChanged();
}

void ServoPoll::attachOrRetry()
{
    const bool attached = !s_.state.ServoWasPresent;
    if (attached) {
        // Until this servo's values are in the editor, Write must not assemble the previous servo's.
        s_.state.EditorMatchesServo = false;
        s_.state.ServoValuesUnknown = false;
        s_.state.ServoImage.reset();
        // The previous servo's date must not open this one's gates before its own is read.
        s_.state.ProductionDateOk = false;
        identityFailureLogged_ = false;
    }
    identityPending_ = !identityStep(attached);
    if (identityPending_ && !identityFailureLogged_) {
        s_.cxm1.append(kIdentityRetry);
        identityFailureLogged_ = true;
    }
}

bool ServoPoll::identityStep(bool attached)
{
    const auto answer = VersionAnswer::FromBytes(reply_.data() + kAnswerOffset);
    const ServoKind& kind = *FindServoKind(s_.state.ServoKind);
    // The identity is in the block when version byte 2 is 1; a kind with an identity record of its
    // own is read only when version byte 1 is 1.
    const bool fromBlock = answer.version2 == 0x01;
    const bool fromRecord = kind.identityRecord.length && answer.version1 == 0x01;
    if (!fromBlock && !fromRecord) return true; // nothing to read
    s_.channel.sleeper().Sleep(std::chrono::milliseconds(25));
    if (attached) s_.cxm1.append(QStringLiteral("Servo plug-in!"));
    if (!fromBlock) return identityFromRecord(kind);
    // A reply of a kind with an identity record whose byte 7 happens to be 1: nothing is shown or read.
    if (kind.identityRecord.length) return true;
    return identityFromBlock(kind);
}

bool ServoPoll::identityFromBlock(const ServoKind& kind)
{
    auto& shown = s_.shown;
    const auto answer = VersionAnswer::FromBytes(reply_.data() + kAnswerOffset);
    shown.setFirmware(kind.page, ServoText(answer.FirmwareText()));

    identity_.fill(0);
    if (!s_.channel.ReadServoData(cmdReadMemory, kind.parameters.address, identity_.data(), kind.parameters.length))
        return false;
    // The gate first: showing the identity tells the view that Default and UPF are due again.
    if (kind.defaultGate == Gate::ProductionDate)
        CheckProductionDate(s_.state, identity_.data());
    else
        s_.state.ProductionDateOk = false;
    const auto identity = IdentityFromBlock(answer, identity_.data());
    s_.state.ServoNameText = identity.name;
    shown.setName(kind.page, ServoText(identity.name));
    shown.setProductionDate(kind.page, ServoText(identity.productionDate));
    showParameters(kind);
    return true;
}

bool ServoPoll::identityFromRecord(const ServoKind& kind)
{
    auto& shown = s_.shown;
    identity_.fill(0);
    if (!s_.channel.ReadServoData(cmdReadMemory, kind.identityRecord.address, identity_.data(),
                                  kind.identityRecord.length))
        return false;
    const auto identity = IdentityFrom438(identity_.data());
    s_.state.ServoNameText = identity.name;
    shown.setName(kind.page, ServoText(identity.name));
    shown.setFirmware(kind.page, ServoText(identity.firmware));
    shown.setProductionDate(kind.page, ServoText(identity.productionDate));

    identity_.fill(0);
    if (!s_.channel.ReadServoData(cmdReadMemory, kind.parameters.address, identity_.data(), kind.parameters.length))
        return false;
    showParameters(kind);
    return true;
}

void ServoPoll::showParameters(const ServoKind& kind)
{
    KindImage image;
    image.kind = kind.code;
    std::copy_n(identity_.begin(), kind.parameters.length, image.bytes.begin());
    s_.state.ServoImage = image;
    if (editorTakesBlock()) display_->ShowParameters(kind.code, identity_.data());
}

bool ServoPoll::editorTakesBlock()
{
    // Values the user has read or opened for this servo since it attached are not overwritten by a retry.
    if (s_.state.EditorMatchesServo) return false;
    s_.state.EditorMatchesServo = true;
    return display_ != nullptr;
}
