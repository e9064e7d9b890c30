#pragma once

#include "link/HidDevice.h"
#include "link/ParameterDisplay.h"
#include "link/Session.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>

// The 300 ms servo detection poll: sends the version query, keeps ServoKind and the presence
// flags up to date, and once per attachment reads the servo's identity into the labels and hands
// its parameter block to the display (which may be null, then the block is not shown). An
// identity read that fails is tried again on every later poll while the servo stays attached.
class ServoPoll : public QObject {
    Q_OBJECT
public:
    ServoPoll(Session& session, ParameterDisplay* display, QObject* parent = nullptr);

    QTimer tmr1; // 300 ms, disabled until the adapter is ready

    void tmr1Timer();

private:
    std::uint8_t nextQueryVariant();
    void decodeReply();
    // Keeps LinkState::ReadOnlyKind up to date with what Read would find in the answer.
    void noteReadOnlyKind(const ServoKind* kind);
    // The identity step on attachment, or again while it has not succeeded.
    void attachOrRetry();
    // Each returns false when a read failed and the step has to be tried again.
    bool identityStep(bool attached);
    bool identityFromBlock(const ServoKind& kind);
    bool identityFromRecord(const ServoKind& kind);
    // Keeps the parameter image just read as the servo's and shows it unless the editor holds this
    // servo's values already.
    void showParameters(const ServoKind& kind);
    // Whether the block just read goes to the display; notes that the editor holds this servo's values.
    bool editorTakesBlock();

    Session& s_;
    ParameterDisplay* display_;
    AdapterReport query_{};
    AdapterReport reply_{};
    std::array<std::uint8_t, 128> identity_{};
    bool identityPending_ = false;       // the attached servo's identity read failed
    bool identityFailureLogged_ = false;  // once per attachment
};
