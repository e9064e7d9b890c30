#pragma once

#include <QColor>

// The colours of the dark theme the windows are built on.
namespace theme {

inline const QColor kPanel{35, 24, 21};         // rzpnl1, the working area
inline const QColor kLogBackground{42, 42, 42}; // cxm1
inline const QColor kCaption{71, 80, 86};       // caption chips of the editor
inline const QColor kSideBar{0x1E, 0x1D, 0x22}; // vgscn1

inline const QColor kDeep{23, 16, 14};          // header top and footer
inline const QColor kCard{44, 33, 29};          // cards of the editor pages
inline const QColor kCardBorder{66, 52, 46};
inline const QColor kAccent{255, 138, 31};      // amber
inline const QColor kAccentDark{196, 92, 12};
inline const QColor kText{255, 255, 255};
inline const QColor kMuted{170, 160, 154};
inline const QColor kGood{61, 220, 132};
inline const QColor kBad{229, 72, 77};

}  // namespace theme
