#pragma once

#include "memory/MemoryMap.h"

#include <array>
#include <cstdint>
#include <span>

// Everything the program decides by servo kind, as data: where the records live, what each byte
// of the parameter image is for, which commands the kind allows and which editor page shows it.
// A new kind is a row here, a display/assembly codec in the editor and a servo in the simulator.

// Servo kinds, as their codes.
constexpr std::int32_t kKindNone = 0;
constexpr std::int32_t kKind438 = 438;
constexpr std::int32_t kKind760 = 760;
constexpr std::int32_t kKind850 = 850;
constexpr std::int32_t kKind855 = 855;

// What a byte of a parameter image is for, and so what a write may do to it.
enum class ByteRole : std::uint8_t {
    Carried,   // not interpreted: goes back as the servo holds it, except on a restore of its own file
    Setting,   // shown and edited: a write takes it from the editor or the file
    Identity,  // name and production date: never written from a file or the editor
    Unsent,    // read with the record but never carried by a write
};

enum class EditorPage { cxtbsht1, cxtbsht4 };

// When Default (restore factory settings) and UPF (firmware update) are offered.
enum class Gate { Never, Always, ProductionDate };

struct RecordPlace {
    std::uint16_t address = 0;
    std::uint16_t length = 0;
};

struct ServoKind {
    std::int32_t code = kKindNone;
    std::uint8_t versionType = 0;      // type byte of the version answer
    bool knownByPoll = false;          // else only Read recognises it
    // Asked with the ordinary query once present, and recognised in the answer to either query;
    // else asked with the alternate query and recognised only in the answer to that one.
    bool ordinaryQuery = false;
    bool pollNeedsVersionOne = false;  // the poll recognises it only with version byte 2 equal to 1
    bool readNeedsVersionOne = false;  // Read recognises it only with version byte 2 equal to 1
    RecordPlace parameters;            // the parameter image, read whole
    RecordPlace written;               // where a write goes: the image itself, or its write frame
    bool writeFrame438 = false;        // written through the lead-byte-and-sum frame
    RecordPlace identityRecord;        // length 0: the identity sits in the parameter image
    std::uint16_t engineeringLength = 0;  // bytes a Shift+Read dump carries; 0: no dump
    bool hasEditor = false;            // shown and assembled by a codec of its own
    // The program reads the servo's name; without it an update cannot test a firmware file's
    // model name against the servo and asks the user instead.
    bool nameRead = true;
    // Narrow band excludes SANWA SSR and rescales the travel range in the editor (a kind without
    // SANWA SSR keeps its travel range as it is).
    bool narrowBandRescales = true;
    EditorPage page = EditorPage::cxtbsht1;
    Gate defaultGate = Gate::Never;
    Gate upfGate = Gate::Never;
    std::array<ByteRole, kBlockLength> roles{};  // the first parameters.length count

    std::span<const ByteRole> imageRoles() const { return {roles.data(), parameters.length}; }
    ByteRole role(std::size_t offset) const { return roles[offset]; }
    // Bytes of the image a write carries, from its start: those before the first unsent byte.
    std::size_t sentLength() const;
};

// The row of `code`; null for kind 0 and unknown codes.
const ServoKind* FindServoKind(std::int32_t code);

// The kind a version answer names to the Read command: the type byte, and for every kind but
// the ones that ignore it, version byte 2 equal to 1. Null when it names none.
const ServoKind* KindOfReadAnswer(std::uint8_t type, std::uint8_t version2);

// The kind the detection poll sees in an answer; `alternateQuery` tells which query it answered.
const ServoKind* KindOfPollAnswer(std::uint8_t type, std::uint8_t version2, bool alternateQuery);

// Every kind, in code order.
std::span<const ServoKind> ServoKinds();

bool GateOpen(Gate gate, bool productionDateOk);

// Bytes of a parameter image: the 22-byte kind-438 record, else the 95-byte block.
std::uint16_t ParameterImageLength(std::int32_t code);
