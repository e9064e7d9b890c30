/*
 * Turns a servo block into a JSON document of named parameters, and reads such a document back
 * into a block. Writing shows the block in a headless editor and writes each field's state: a
 * switch as true or false, a choice as its list text, a number through numberText. The servo
 * description and, optionally, the raw bytes as hex go in too. Reading checks the header and
 * starts from `raw` or from `base`. It collects leaf values by walking nested objects and arrays
 * against the kind's field keys, then applies them through the editor, switches first. From the
 * assembly it takes only the owned bits of fields whose state changed. A final show of the result
 * refuses any field whose state is not the one the file asked for.
 */
#include "files/ReadableParameters.h"

#include "files/JsonKeys.h"
#include "files/JsonText.h"
#include "params/editor/HeadlessEditor.h"
#include "params/editor/ParameterFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace {

// readHeader compares the document's "format" and "version" against these two values, and the
// writer emits the same two.
const QString kFormat = QStringLiteral("servo-parameters");
constexpr int kVersion = 1;

// readHeader refuses any top-level key outside this list; "servo", "parameters" and "raw" may be
// absent.
const QStringList kTopKeys{QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("kind"),
                           QStringLiteral("servo"), QStringLiteral("parameters"), QStringLiteral("raw")};
// readServo refuses any other key under "servo", and each of these must hold a string.
const QStringList kServoKeys{QStringLiteral("name"), QStringLiteral("production_date"), QStringLiteral("firmware")};

using Refusal = std::optional<QString>;

// An engaged Refusal means the document is refused; for example, refuse("version", "missing")
// gives "version: missing".
Refusal refuse(const QString& key, const QString& why)
{
    return key + QStringLiteral(": ") + why;
}

// A value as the file writes it, for messages.
QString described(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // FloatingPointShortest prints the shortest text that reads back as the same double, so 0.1
    // shows as "0.1".
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::String: return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    // QJsonObject::value gives Undefined for an absent key, so a missing member is reported as
    // "nothing"; the default case covers Null.
    case QJsonValue::Undefined: return QStringLiteral("nothing");
    default: return QStringLiteral("null");
    }
}

// Builds messages such as "kind: expected 850, 855 or 438, found \"x\"".
Refusal wrongType(const QString& key, const QString& expected, const QJsonValue& found)
{
    return refuse(key, QStringLiteral("expected %1, found %2").arg(expected, described(found)));
}

// Quotes and joins a list, for example {"a", "b"} becomes "\"a\", \"b\"", which is how the choice
// texts are shown when a Choice value is refused.
QString quotedList(const QStringList& texts)
{
    QStringList quoted;
    for (const QString& text : texts) quoted.append(QLatin1Char('"') + text + QLatin1Char('"'));
    return quoted.join(QStringLiteral(", "));
}

// A linear search for a field whose key equals `key` exactly; returns a pointer into `fields`, or
// null when none matches.
const ParameterField* fieldNamed(std::span<const ParameterField> fields, const QString& key)
{
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&key](const ParameterField& f) { return key == QLatin1String(f.key); });
    return found == fields.end() ? nullptr : &*found;
}

// What a container at `key` must be: "an object" or "an array"; empty when no key lies below it.
// Runs for every name in the file against every key of the kind, so it compares in place.
QString containerBelow(std::span<const ParameterField> fields, const QString& key)
{
    for (const ParameterField& field : fields) {
        const QLatin1StringView name(field.key);
        // The key must be followed by a dot, so key "a" matches "a.b" but not "ab.c". The first
        // matching field decides. For "a.b.c" the next step is "b", so the container is an object;
        // for "a.0.b" the step is "0", so it is an array.
        if (name.size() <= key.size() || name[key.size()] != QLatin1Char('.') || !name.startsWith(key)) continue;
        const QLatin1StringView below = name.sliced(key.size() + 1);
        const qsizetype end = below.indexOf(QLatin1Char('.'));
        const QLatin1StringView step = end < 0 ? below : below.first(end);
        const bool index = std::all_of(step.begin(), step.end(), [](char c) { return c >= '0' && c <= '9'; });
        return index ? QStringLiteral("an array") : QStringLiteral("an object");
    }
    return {};
}

// The format nests its names: a dotted one would be a second way to write the same key.
Refusal dottedName(const QString& path, const QString& name)
{
    // `path` is empty at the top level of "parameters", so no parent prefix is added there.
    if (!name.contains(QLatin1Char('.'))) return {};
    const QString parent = path.isEmpty() ? QString() : path + QLatin1Char('.');
    // For "a.b" under "x" this refuses "x.a.b" and suggests "a": { "b": ... }; section(1) keeps
    // everything after the first dot, so "a.b.c" suggests "a": { "b.c": ... }.
    return refuse(parent + name, QStringLiteral("a name with dots; write it nested, as \"%1\": { \"%2\": ... }")
                                     .arg(name.section(QLatin1Char('.'), 0, 0), name.section(QLatin1Char('.'), 1)));
}

// A field as a refusal names it: a level also as the window does, counting from 1 where the key
// counts from 0.
QString refusedName(const ParameterField& field)
{
    const QString key = QLatin1String(field.key);
    // Only fields that carry a level get their caption added in parentheses.
    return field.level ? key + QStringLiteral(" (") + QLatin1String(field.caption) + QLatin1Char(')') : key;
}

// One leaf value from the file, matched to its field; `field` points into the span from
// parameterFields(kind).
struct Present {
    const ParameterField* field;
    QJsonValue value;
};

// Walks the file's parameters down to their leaves, checking every name and container on the
// way against the kind's keys.
Refusal collect(std::span<const ParameterField> fields, std::int32_t kind, const QString& key,
                const QJsonValue& value, QList<Present>& present)
{
    // An exact field match is taken as a leaf, even when longer keys also start with it; the
    // value's type is only checked later, in apply.
    const ParameterField* field = fieldNamed(fields, key);
    const QString container = containerBelow(fields, key);
    // The name is neither a field nor the prefix of one.
    if (!field && container.isEmpty())
        return refuse(key, QStringLiteral("unknown key for kind %1").arg(kind));
    if (field) {
        present.append({field, value});
        return {};
    }
    // Object members recurse with their name appended after a dot. Dotted member names are refused
    // before the recursion, and the first refusal stops the whole walk.
    if (container == QLatin1String("an object") && value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (Refusal r = dottedName(key, it.key())) return r;
            if (Refusal r = collect(fields, kind, key + QLatin1Char('.') + it.key(), it.value(), present)) return r;
        }
        return {};
    }
    // Array elements recurse with their index as the next step, for example "x.0". An index that
    // no field has is refused as an unknown key by the recursion.
    if (container == QLatin1String("an array") && value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            if (Refusal r = collect(fields, kind, key + QLatin1Char('.') + QString::number(i), array.at(i), present))
                return r;
        return {};
    }
    // The key names a container but the value's JSON type differs; for example, a number where an
    // object belongs gives "key: expected an object, found 5".
    return wrongType(key, container, value);
}

// Options first, those switched off before those switched on, so that no option rule moves a
// value set after it and no input mode blocks the other one being switched on.
int applicationRank(const Present& p)
{
    // Switches set to off rank 0, switches set to on rank 1, all other fields rank 2; the stable
    // sort keeps file order within a rank. A non-bool switch value ranks 0 here and is refused by
    // apply.
    if (p.field->type != FieldType::Switch) return 2;
    return p.value.toBool() ? 1 : 0;
}

// Checks the value's type and range and sets it into the editor; `state` receives the setting.
// `held` is the setting the bytes hold.
Refusal apply(const Present& p, ParameterEditor& editor, int held, int& state)
{
    const ParameterField& field = *p.field;
    const QString key = refusedName(field);
    switch (field.type) {
    case FieldType::Switch:
        if (!p.value.isBool()) return wrongType(key, QStringLiteral("true or false"), p.value);
        // The state is 0 or 1, the same form fieldState gives, so it can be compared with `held`
        // and with the final show.
        state = p.value.toBool() ? 1 : 0;
        setFieldSwitch(field, editor, p.value.toBool());
        return {};
    case FieldType::Choice: {
        const QStringList choices = fieldChoices(field, editor);
        // The text must equal one of the editor's current choices exactly; its index in that list
        // becomes the state.
        const qsizetype index = p.value.isString() ? choices.indexOf(p.value.toString()) : -1;
        if (index < 0) return wrongType(key, QStringLiteral("one of ") + quotedList(choices), p.value);
        state = int(index);
        setFieldChoice(field, editor, state);
        return {};
    }
    default: break;
    }
    // Every type other than Switch and Choice must be a JSON number.
    if (!p.value.isDouble()) return wrongType(key, QStringLiteral("a number"), p.value);
    const double number = p.value.toDouble();
    // A Whole field refuses fractions, for example 2.5.
    if (field.type == FieldType::Whole && number != std::floor(number))
        return wrongType(key, QStringLiteral("a whole number"), p.value);
    const NumberRange range = fieldRange(field, editor);
    // Both bounds are inclusive.
    const bool inRange = number >= range.min && number <= range.max;
    // The editor's range limits what a user types, not what a servo holds: beyond it, a value
    // the block already holds, or one this format writes for a value a servo can hold, is taken.
    const bool heldByAServo = numberRepresentable(field, number) &&
                              (numberState(field, number) == held || numberWrittenForAHeldValue(field, number));
    if (!inRange && !heldByAServo)
        return refuse(key, QStringLiteral("%1 is outside %2").arg(described(p.value), rangeText(field, range)));
    // `state` is numberState of the value, the form that is compared with `held` and with the
    // final show.
    state = numberState(field, number);
    setFieldNumber(field, editor, number);
    return {};
}

Refusal readRaw(const QJsonValue& raw, std::size_t length, WorkingBlock& block)
{
    const QString key = QStringLiteral("raw");
    // Any hex digit is accepted, upper or lower case.
    if (!raw.isString()) return wrongType(key, QStringLiteral("a string of hex digits"), raw);
    const QByteArray hex = raw.toString().toLatin1();
    const bool digits = std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    // The length must be exact: a length of 22 needs 44 digits. fromHex then yields exactly
    // `length` bytes, which are copied to the front of the block.
    if (!digits || std::size_t(hex.size()) != 2 * length)
        return refuse(key, QStringLiteral("expected %1 hex digits (%2 bytes)").arg(2 * length).arg(length));
    const QByteArray bytes = QByteArray::fromHex(hex);
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return {};
}

Refusal readServo(const QJsonValue& servo)
{
    // Missing members are allowed; readReadableParameters reads them as empty strings.
    if (!servo.isObject()) return wrongType(QStringLiteral("servo"), QStringLiteral("an object"), servo);
    const QJsonObject object = servo.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = QStringLiteral("servo.") + it.key();
        if (!kServoKeys.contains(it.key())) return refuse(key, QStringLiteral("unknown key"));
        if (!it.value().isString()) return wrongType(key, QStringLiteral("a string"), it.value());
    }
    return {};
}

Refusal readHeader(const QJsonObject& document, std::int32_t servoKind, std::int32_t& kind)
{
    // Unknown top-level keys are checked first, so they are refused before anything else in the
    // header is looked at.
    for (auto it = document.begin(); it != document.end(); ++it)
        if (!kTopKeys.contains(it.key())) return refuse(it.key(), QStringLiteral("unknown key"));

    const QJsonValue format = document.value(QStringLiteral("format"));
    // Comparing QJsonValues makes a missing format or a non-string format fail here too, reported
    // through wrongType.
    if (format != QJsonValue(kFormat))
        return wrongType(QStringLiteral("format"), QLatin1Char('"') + kFormat + QLatin1Char('"'), format);

    const QJsonValue version = document.value(QStringLiteral("version"));
    if (version.isUndefined()) return refuse(QStringLiteral("version"), QStringLiteral("missing"));
    if (!version.isDouble()) return wrongType(QStringLiteral("version"), QStringLiteral("a number"), version);
    // JSON numbers are doubles, so 1.0 counts as version 1.
    if (version.toDouble() != kVersion)
        return refuse(QStringLiteral("version"), QStringLiteral("%1 is not known to this tool, which reads version %2")
                                                     .arg(described(version))
                                                     .arg(kVersion));

    const QJsonValue kindValue = document.value(QStringLiteral("kind"));
    // A non-number gives -1.
    const double number = kindValue.toDouble(-1);
    // Fractions and magnitudes of 1e6 or more become -1 before the int conversion.
    kind = number == std::floor(number) && std::abs(number) < 1e6 ? std::int32_t(number) : -1;
    // The kind is accepted only when it is a JSON number whose editorBlockLength is not zero.
    if (!kindValue.isDouble() || editorBlockLength(kind) == 0)
        return wrongType(QStringLiteral("kind"), QStringLiteral("850, 855 or 438"), kindValue);
    // With servoKind equal to kKindNone, the file's kind is taken as it is.
    if (servoKind != kKindNone && servoKind != kind)
        return refuse(QStringLiteral("kind"),
                      QStringLiteral("the file is for kind %1, the servo is kind %2").arg(kind).arg(servoKind));

    if (document.contains(QStringLiteral("servo"))) return readServo(document.value(QStringLiteral("servo")));
    return {};
}

}  // namespace

QByteArray writeReadableParameters(std::int32_t kind, const std::uint8_t* block, const ServoDescription& servo)
{
    // `raw` is written from the same bytes as the parameters.
    return writeReadableParameters(kind, block, servo, block);
}

QByteArray writeReadableParameters(std::int32_t kind, const std::uint8_t* block, const ServoDescription& servo,
                                   const std::uint8_t* raw)
{
    // A kind without an editor yields an empty document.
    const std::size_t length = editorBlockLength(kind);
    if (length == 0) return {};
    HeadlessEditor sheet(kind);
    // The same preparation as in readReadableParameters, so the states written here are the ones a
    // reader's editor compares against.
    keepHeldValues(kind, sheet.editor());
    sheet.show(block);
    const ParameterEditor& editor = sheet.editor();

    JsonNode root;
    root.expanded = true;
    root.add("format", jsonString(kFormat));
    root.add("version", QByteArray::number(kVersion));
    root.add("kind", QByteArray::number(kind));
    root.add("servo.name", jsonString(servo.name));
    root.add("servo.production_date", jsonString(servo.productionDate));
    root.add("servo.firmware", jsonString(servo.firmware));
    JsonNode& parameters = root.at("parameters");
    parameters.expanded = true;
    for (const ParameterField& field : parameterFields(kind)) {
        QByteArray text;
        switch (field.type) {
        case FieldType::Switch: text = fieldState(field, editor) ? "true" : "false"; break;
        // QStringList::value gives an empty string when the state is not a valid index.
        case FieldType::Choice: text = jsonString(fieldChoices(field, editor).value(fieldState(field, editor))); break;
        default: text = numberText(field, fieldNumber(field, editor)); break;
        }
        parameters.add(field.key, text);
    }
    // toHex writes lower-case digits, which readRaw accepts.
    if (raw) root.add("raw", '"' + QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length)).toHex() + '"');
    return toJsonText(root);
}

ReadableResult readReadableParameters(const QByteArray& json, std::int32_t servoKind, const std::uint8_t* base,
                                      RawUse rawUse)
{
    ReadableResult result;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The raw text is kept for the error position and for the repeated-key scan, both of which
    // work on the bytes as they are.
    const std::string_view text(json.constData(), std::size_t(json.size()));
    if (error.error != QJsonParseError::NoError) {
        // The parser's byte offset is turned into a line and column for the message.
        const TextPosition at = PositionOf(text, std::size_t(error.offset));
        result.message = QStringLiteral("not a JSON document: %1 at line %2, column %3")
                             .arg(error.errorString())
                             .arg(at.line)
                             .arg(at.column);
        return result;
    }
    // The parser keeps the last of two equal keys: the file would say two things at once.
    if (const auto repeated = RepeatedJsonKey(text)) {
        // refuse always returns a message, so the dereference holds.
        result.message = *refuse(QString::fromStdString(*repeated), QStringLiteral("given twice"));
        return result;
    }
    if (!document.isObject()) {
        result.message = QStringLiteral("not a servo-parameters document: expected a JSON object");
        return result;
    }
    const QJsonObject object = document.object();

    // Every later failure goes through this lambda, which clears `block` so a refused result
    // carries no bytes.
    auto fail = [&result](const QString& message) {
        result.message = message;
        result.block = {};
        return result;
    };
    std::int32_t kind = kKindNone;
    if (Refusal r = readHeader(object, servoKind, kind)) return fail(*r);
    // result.kind is only set once the whole header has passed.
    result.kind = kind;
    const std::size_t length = editorBlockLength(kind);
    // An absent "servo" member gives an empty object, so the three strings come out empty.
    const QJsonObject servo = object.value(QStringLiteral("servo")).toObject();
    result.servo = {servo.value(QStringLiteral("name")).toString(),
                    servo.value(QStringLiteral("production_date")).toString(),
                    servo.value(QStringLiteral("firmware")).toString()};

    WorkingBlock start{};
    result.hasRaw = object.contains(QStringLiteral("raw"));
    // `raw` is checked whenever it is present, even with RawUse::Ignore, so a malformed raw
    // refuses the file either way.
    if (result.hasRaw) {
        if (Refusal r = readRaw(object.value(QStringLiteral("raw")), length, start)) return fail(*r);
    }
    const bool fromRaw = result.hasRaw && rawUse == RawUse::Start;
    // Without a usable `raw`, the parameters need the servo's bytes to land on.
    if (!fromRaw && !base)
        return fail(QStringLiteral("raw: missing, and there are no servo bytes to apply the parameters to"));
    // Only `length` bytes are copied; the rest of `start` stays zero.
    if (!fromRaw) std::copy_n(base, length, start.begin());

    const std::span<const ParameterField> fields = parameterFields(kind);
    QList<Present> present;
    // "parameters" is optional: without it, `present` is empty and the result is `start`
    // unchanged.
    if (object.contains(QStringLiteral("parameters"))) {
        const QJsonValue parameters = object.value(QStringLiteral("parameters"));
        if (!parameters.isObject())
            return fail(*wrongType(QStringLiteral("parameters"), QStringLiteral("an object"), parameters));
        const QJsonObject members = parameters.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            if (Refusal r = dottedName({}, it.key())) return fail(*r);
            if (Refusal r = collect(fields, kind, it.key(), it.value(), present)) return fail(*r);
        }
    }
    // Applies switches off before switches on, then every other field, as applicationRank orders
    // them.
    std::stable_sort(present.begin(), present.end(),
                     [](const Present& a, const Present& b) { return applicationRank(a) < applicationRank(b); });

    HeadlessEditor sheet(kind);
    keepHeldValues(kind, sheet.editor());
    sheet.show(start.data());
    // `held` is read before anything is applied, because applying one field can change others
    // through the editor's rules; `wanted` is filled by apply.
    QList<int> held, wanted(present.size());
    for (const Present& p : present) held.append(fieldState(*p.field, sheet.editor()));
    // The first refusal stops the loop, and apply runs in the sorted order.
    for (qsizetype i = 0; i < present.size(); ++i)
        if (Refusal r = apply(present[i], sheet.editor(), held[i], wanted[i])) return fail(*r);

    // The assembly rewrites every field it owns; only the fields the file changes take its bytes.
    WorkingBlock built = start;
    // `built` takes the assembly's bytes for every field, and only the selected bits are copied
    // from it below.
    sheet.build(built.data());
    result.block = start;
    // Fields whose wanted state equals the held one keep the start bytes, even where the assembly
    // would write them differently.
    for (qsizetype i = 0; i < present.size(); ++i) {
        if (held[i] == wanted[i]) continue;
        // A merge of owned bits: with mask 0x0F, a start byte of 0xA3 and a built byte of 0x57
        // give 0xA7.
        for (const OwnedBits& owned : present[i].field->owns)
            result.block[owned.offset] = static_cast<std::uint8_t>((result.block[owned.offset] & ~owned.mask) |
                                                                  (built[owned.offset] & owned.mask));
    }

    // The editor's rules may have refused a value (the input modes exclude each other) or the
    // assembly may not write it (levels while overload protection is off). The same editor shows
    // the result, so first note which levels the assembly left out.
    QList<bool> levelLeftOut;
    // A level counts as left out when its editor member is disabled after every value has been
    // applied.
    for (const Present& p : present) levelLeftOut.append(p.field->level && !(sheet.editor().*p.field->level).enabled());
    // A file that itself turns overload protection off only records its levels: the servo keeps
    // its own, as a write from the editor would (a whole setup from another servo then applies).
    const bool fileTurnsProtectionOff = std::any_of(present.begin(), present.end(), [](const Present& p) {
        // Only the value false on "overload_protection.enabled" counts; a missing key or the value
        // true does not.
        return QLatin1String(p.field->key) == QLatin1String("overload_protection.enabled") && p.value == QJsonValue(false);
    });
    // The merged bytes are shown again, and each field must read back as the state apply set.
    sheet.show(result.block.data());
    for (qsizetype i = 0; i < present.size(); ++i) {
        const ParameterField& field = *present[i].field;
        if (fieldState(field, sheet.editor()) == wanted[i]) continue;
        // These levels keep the servo's own bytes, so the mismatch is accepted.
        if (levelLeftOut[i] && fileTurnsProtectionOff) continue;
        const QString key = refusedName(field);
        const QString value = described(present[i].value);
        if (levelLeftOut[i])
            return fail(*refuse(key, QStringLiteral("%1 is not written while overload protection is off").arg(value)));
        return fail(*refuse(key, QStringLiteral("%1 does not go together with the other values").arg(value)));
    }
    // result.block already holds the merged bytes.
    result.ok = true;
    return result;
}
