#pragma once

class QLabel;
class QSlider;

// Makes a value chip (the caption that shows a track bar's number, "Damping Factor: 200") open an
// inline number entry with the bar's range when clicked, for values a short bar cannot hit:
// Enter or leaving the entry sets the bar, Escape leaves it as it was.
void MakeValueChip(QLabel* chip, QSlider* bar);
