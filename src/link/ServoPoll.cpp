#include "link/ServoPoll.h"

#include "link/ProductionGate.h"
#include "link/ServoText.h"

#include "memory/MemoryMap.h"
#include "memory/ServoIdentity.h"
#include "memory/VersionAnswer.h"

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
    if (state.ServoPresent)
        return state.ServoKind == kKind850 || state.ServoKind == kKind855 ? kQueryOrdinary : kQueryAlternate;
    state.PollPhase = state.PollPhase == 0 ? 1 : 0;
    return state.PollPhase == 1 ? kQueryOrdinary : kQueryAlternate;
}

void ServoPoll::decodeReply()
{
    auto& state = s_.state;
    if (reply_[1] != 0x01 || reply_[2] != 0x00) {
        state.ServoPresent = false;
        return;
    }
    const auto answer = VersionAnswer::FromBytes(reply_.data() + kAnswerOffset);
    struct Rule {
        std::int32_t kind;
        EditorPage page;
    };
    Rule found{kKindNone, EditorPage::cxtbsht1};
    if (answer.type == kType850 && answer.version2 == 0x01)
        found = {kKind850, EditorPage::cxtbsht1};
    else if (answer.type == kType855 && answer.version2 == 0x01)
        found = {kKind855, EditorPage::cxtbsht4};
    else if (answer.type == kType438 && state.PollPhase == 0) // only the alternate query's reply
        found = {kKind438, EditorPage::cxtbsht1};
    state.ServoPresent = found.kind != kKindNone;
    state.ServoKind = found.kind;
    s_.panel.setActivePage(found.page);
}

void ServoPoll::attachOrRetry()
{
    const bool attached = !s_.state.ServoWasPresent;
    if (attached) {
        // Until this servo's values are in the editor, Write must not assemble the previous servo's.
        s_.state.EditorMatchesServo = false;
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
    const bool fromBlock = answer.version2 == 0x01;
    if (!fromBlock && !(answer.type == kType438 && answer.version1 == 0x01)) return true; // nothing to read
    s_.channel.sleeper().Sleep(std::chrono::milliseconds(25));
    if (attached) s_.cxm1.append(QStringLiteral("Servo plug-in!"));
    if (!fromBlock) return identity438();
    // A kind-438 reply whose byte 7 happens to be 1: nothing is shown or read.
    if (s_.state.ServoKind != kKind850 && s_.state.ServoKind != kKind855) return true;
    return identityFromBlock();
}

bool ServoPoll::identityFromBlock()
{
    const bool is850 = s_.state.ServoKind == kKind850;
    auto& panel = s_.panel;
    QString& nameLabel = is850 ? panel.cxlblServoName : panel.cxlbl5;
    QString& dateLabel = is850 ? panel.cxlblManuf : panel.cxlbl6;
    QString& firmwareLabel = is850 ? panel.cxlblFirm : panel.cxlbl7;

    const auto answer = VersionAnswer::FromBytes(reply_.data() + kAnswerOffset);
    setLabel(firmwareLabel, kFirmwarePrefix + ServoText(answer.FirmwareText()));

    identity_.fill(0);
    if (!s_.channel.ReadServoData(cmdReadMemory, kBlockAddress, identity_.data(), kBlockLength)) return false;
    const auto identity = IdentityFromBlock(answer, identity_.data());
    s_.state.ServoNameText = identity.name;
    setLabel(nameLabel, kServoNamePrefix + ServoText(identity.name));
    setLabel(dateLabel, kManufacturePrefix + ServoText(identity.productionDate));

    if (is850) {
        CheckProductionDate(s_.state, identity_.data());
        if (editorTakesBlock()) display_->ShowParameters850(identity_.data());
    } else {
        s_.state.ProductionDateOk = false;
        panel.setDefaultEnabled(false);
        if (editorTakesBlock()) display_->ShowParameters855(identity_.data());
    }
    return true;
}

bool ServoPoll::identity438()
{
    auto& panel = s_.panel;
    identity_.fill(0);
    if (!s_.channel.ReadServoData(cmdReadMemory, kIdentity438Address, identity_.data(), kIdentity438Length))
        return false;
    const auto identity = IdentityFrom438(identity_.data());
    s_.state.ServoNameText = identity.name;
    setLabel(panel.cxlblServoName, kServoNamePrefix + ServoText(identity.name));
    setLabel(panel.cxlblFirm, kFirmwarePrefix + ServoText(identity.firmware));
    setLabel(panel.cxlblManuf, kManufacturePrefix + ServoText(identity.productionDate));

    if (!s_.channel.ReadServoData(cmdReadMemory, kRecord438Address, identity_.data(), kRecord438Length))
        return false;
    if (editorTakesBlock()) display_->ShowParameters438(identity_.data());
    return true;
}

bool ServoPoll::editorTakesBlock()
{
    // Values the user has read or opened for this servo since it attached are not overwritten by a retry.
    if (s_.state.EditorMatchesServo) return false;
    s_.state.EditorMatchesServo = true;
    return display_ != nullptr;
}

void ServoPoll::setLabel(QString& label, const QString& text)
{
    label = text;
    s_.panel.notify();
}
