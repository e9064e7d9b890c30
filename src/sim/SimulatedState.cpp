/*
 * Saves the simulated adapter to line-oriented text and loads such text back onto it. Saving
 * writes the servo kind, the seed and each memory record in hex, then a program-missing flag, then
 * the boot loader's flash grouped into runs of consecutive addresses. Loading parses every line
 * first. It rejects unknown lines, a wrong kind or a record range the servo cannot read, and only
 * then rebuilds the servo from its seed and pokes in the saved records.
 */
#include "sim/SimulatedState.h"

#include <QList>
#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {

QByteArray hexOf(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex();
}

QByteArray flashLines(const SimulatedBootLoader::FlashImage& image)
{
    QByteArray text;
    std::uint32_t start = 0;
    std::vector<std::uint8_t> run;
    const auto flush = [&] {
        if (!run.empty()) text += "flash " + QByteArray::number(start, 16).rightJustified(8, '0') + ' ' + hexOf(run) + '\n';
        run.clear();
    };
    // A new run starts whenever an address does not follow the previous byte: bytes at 0x10, 0x11
    // and 0x20 give two lines, "flash 00000010" with two bytes and "flash 00000020" with one.
    for (const auto& [address, byte] : image) {
        if (run.empty() || address != start + run.size()) {
            flush();
            start = address;
        }
        run.push_back(byte);
    }
    flush();
    return text;
}

// fromHex skips what is not a digit: a state with such a line is refused instead.
bool isHex(const QByteArray& text)
{
    // Empty or odd-length text is refused along with any non-hex character.
    if (text.isEmpty() || text.size() % 2 != 0) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

QByteArray SaveSimulatedState(SimulatedAdapter& adapter)
{
    QByteArray text = "kind " + QByteArray::number(adapter.servoKind()) + '\n';
    if (const SimulatedServo* servo = adapter.servo()) {
        text += "seed " + QByteArray::number(static_cast<qulonglong>(servo->seed())) + '\n';
        for (const MemoryRecord& record : servo->records())
            text += "memory " + QByteArray::number(record.address, 16).rightJustified(4, '0') + ' '
                    + hexOf(record.bytes) + '\n';
    }
    if (adapter.bootLoader().programMissing()) text += "program missing\n";
    return text + flashLines(adapter.bootLoader().image());
}

bool LoadSimulatedState(SimulatedAdapter& adapter, const QByteArray& text)
{
    SimulatedServo* servo = adapter.servo();
    if (!servo) return false;
    std::vector<std::pair<std::uint16_t, QByteArray>> records;
    bool kindSeen = false;
    std::uint64_t seed = 0;
    bool programMissing = false;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        bool ok = false;
        if (fields.size() == 2 && fields[0] == "kind") {
            // The kind must equal the current servo's kind, so a state never changes the kind.
            if (fields[1].toInt(&ok) != servo->kind() || !ok) return false;
            kindSeen = true;
        } else if (fields.size() == 2 && fields[0] == "seed") {
            seed = fields[1].toULongLong(&ok);
            if (!ok) return false;
        } else if (fields.size() == 3 && fields[0] == "memory") {
            const auto address = fields[1].toUShort(&ok, 16);
            if (!ok || !isHex(fields[2])) return false;
            const QByteArray bytes = QByteArray::fromHex(fields[2]);
            records.emplace_back(address, bytes);
        } else if (fields.size() == 2 && fields[0] == "program" && fields[1] == "missing") {
            programMissing = true;
        } else if (!(fields.size() == 3 && fields[0] == "flash") && !line.trimmed().isEmpty()) {
            return false;
        }
    }
    if (!kindSeen) return false;
    // Checked against the servo's own records before any is changed.
    for (const auto& [address, bytes] : records)
        if (!servo->read(address, static_cast<std::size_t>(bytes.size()))) return false;
    // The old servo pointer is not reused after setServo; the records go to the servo it
    // installed.
    adapter.setServo(servo->kind(), seed);
    adapter.bootLoader().setProgramMissing(programMissing);
    servo = adapter.servo();
    // poke ignores the writable flag, so read-only records are restored too; every range was
    // already checked by read above.
    for (const auto& [address, bytes] : records)
        servo->poke(address, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())));
    return true;
}
