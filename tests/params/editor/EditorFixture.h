#pragma once

#include "link/LinkState.h"
#include "link/ShownServo.h"
#include "params/editor/BlockEditor.h"
#include "params/editor/EditorRules.h"
#include "params/editor/ParameterEditor.h"
#include "memory/MemoryMap.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <array>
#include <ostream>

// Readable failure output for captions and shown values.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using Block = std::array<std::uint8_t, kBlockLength>;
using Record438 = std::array<std::uint8_t, kRecord438Length>;

// The editor with its rules and block operations, as the main window wires them.
class EditorTest : public ::testing::Test {
protected:
    EditorTest()
    {
        QLocale::setDefault(QLocale::c());
        state.ServoKind = kKind850;
        state.ProductionDateOk = true;
        blocks.setParamRowTop(kRowTop);
    }
    ~EditorTest() override { QLocale::setDefault(QLocale::system()); }

    // Shows a block the way the poll does for a servo of that kind.
    void show850(const Block& block)
    {
        state.ServoKind = kKind850;
        blocks.ShowParameters850(block.data());
    }
    void show438(const Record438& record)
    {
        state.ServoKind = kKind438;
        blocks.ShowParameters438(record.data());
    }

    static constexpr std::uint16_t kRowTop = 100;

public:  // also to the helpers of a test

    LinkState state;
    ShownServo shown;
    ParameterEditor e;
    EditorRules rules{e, state};
    BlockEditor blocks{e, shown};
};
