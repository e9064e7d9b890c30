/*
 * Builds the firmware-update test rig around a simulated adapter, creating a QCoreApplication
 * first when none exists. The constructor lets the presence take the adapter, polls until the
 * servo is seen, then clears all records so each test sees only its own traffic. Tests write an
 * encrypted file with firmwareFile, run update, and read back log(), commands() or sent().
 */
#include "UpdateRig.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

namespace {

void ensureApplication()
{
    if (QCoreApplication::instance()) return;
    // QCoreApplication needs argc and argv to stay valid for its whole life, so they are static
    // like the app, which then lasts until the program ends.
    static int argc = 1;
    static char name[] = "firmware_update_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

std::shared_ptr<SimulatedAdapter> makeAdapter(std::int32_t kind, std::string productName)
{
    ensureApplication();
    return std::make_shared<SimulatedAdapter>(
        SimulatedAdapterConfig{.productName = std::move(productName), .servoKind = kind});
}

}  // namespace

UpdateRig::UpdateRig(std::int32_t kind, std::string productName) : adapter(makeAdapter(kind, std::move(productName)))
{
    // Each recorded pause stores how many exchanges came before it.
    sleeper.adapter = adapter.get();
    presence.jv1Arrival({kAdapterVendorId, kAdapterProductId, {}});
    // A kind-438 servo answers only the alternate query, which the poll sends every other time.
    for (int i = 0; i < 2 && !session.state.ServoPresent; ++i) poll.tmr1Timer();
    // Drops the handshake and poll traffic.
    clearRecords();
}

QString UpdateRig::firmwareFile(const std::string& plainText, const QString& name)
{
    const QString plainPath = files.filePath(name + QStringLiteral(".txt"));
    QFile plain(plainPath);
    if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    plain.write(plainText.data(), static_cast<qint64>(plainText.size()));
    plain.close();
    const QString path = files.filePath(name);
    const FirmwareKey key = MakeFirmwareKey(kTestKeyByte);
    TXAes cipher;
    return cipher.AESEncFile(plainPath.toStdString(), path.toStdString(), key.data()) ? path : QString();
}

void UpdateRig::update(const QString& path)
{
    dlgOpen1.answer = path;
    upf.update();
}

void UpdateRig::clearRecords()
{
    adapter->clearExchanges();
    sleeper.pauses.clear();
    session.cxm1.clear();
}

std::vector<std::uint8_t> UpdateRig::commands() const
{
    std::vector<std::uint8_t> out;
    for (const RecordedExchange& e : adapter->exchanges()) out.push_back(e.request[1]);
    return out;
}

bool UpdateRig::sent(std::uint8_t command) const
{
    const auto all = commands();
    return std::find(all.begin(), all.end(), command) != all.end();
}
