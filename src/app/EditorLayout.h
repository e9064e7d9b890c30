#pragma once

#include <QRect>

// Where the editor's controls sit on their pages (page coordinates; the page control stands
// 8 pixels left of the working area). The page artwork draws its cards around the same rectangles.
namespace layout {

constexpr QSize kPageSize{761, 353};

// Cards of both pages.
constexpr QRect kParamCard{16, 10, 334, 330};
constexpr QRect kParamCard855{16, 10, 334, 136};
constexpr QRect kIdentityBox{360, 44, 252, 100};
constexpr QRect kIdentityCard855{360, 10, 252, 76};
constexpr QRect kFirmwareBox855{360, 94, 252, 52};
constexpr QRect kOverloadCard{360, 152, 252, 188};
constexpr QRect kAboutCard855{16, 154, 596, 186};  // what the kind-855 settings do, and the guide

// Parameter rows: a caption chip and its track bar share a top.
constexpr int kRowX = 28;
constexpr int kCaptionWidth = 178;
constexpr int kBarX = 214;
constexpr int kBarWidth = 124;
constexpr int kRowHeight = 24;
constexpr int kFirstRowTop = 42;  // lbl2, the base of the row placement
constexpr int kRowPitch = 29;

// Options below the rows.
constexpr int kOptionTop = 206;
constexpr int kOptionPitch = 28;
constexpr int kOptionX2 = 196;
constexpr int kOptionWidth = 150;
constexpr int kLostCaptionTop = 270;
constexpr int kLostListTop = 300;

// Overload protection levels: caption, time editor, PWM editor.
constexpr int kOverloadSwitchTop = 162;
constexpr int kLevelHeadTop = 192;
constexpr int kLevelTop = 210;
constexpr int kLevelPitch = 38;
constexpr int kLevelCaptionX = 370;
constexpr int kLevelCaptionWidth = 76;
constexpr int kLevelTimeX = 450;
constexpr int kLevelTimeWidth = 74;
constexpr int kLevelPwmX = 528;
constexpr int kLevelPwmWidth = 80;
constexpr int kLevelHeight = 28;

// img8, the link area at the top of the first page; img10, its twin on the kind-855 page.
constexpr QRect kGuideLink{448, 0, 161, 41};
constexpr QRect kGuideLink855{kAboutCard855.right() - 170, kAboutCard855.bottom() - 48, 161, 41};

}  // namespace layout
