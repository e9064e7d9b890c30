#pragma once

#include <functional>

// What the side bar's servo and file buttons do. The commands live with their subsystems;
// the program fills these in, and an empty hook leaves its button without effect.
struct Commands {
    std::function<void()> imgReadClick;                 // Read
    std::function<void()> img5Click;                    // Write
    std::function<void()> imgOpenClick;                 // Open
    std::function<void()> imgSaveClick;                 // Save
    std::function<void()> imgUPFClick;                  // UPF
    std::function<void()> vgcrnrbtnCornerButton9Click;  // Default
    std::function<bool()> mayClose;                     // Exit: false keeps the window open
    std::function<void()> revert;                       // Revert to servo
};
