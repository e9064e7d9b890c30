#pragma once

class QLabel;
class QSlider;
class TrackBar;

// Makes a value chip (the caption that shows a track bar's number, "Damping Factor: 200") open an
// inline number entry with the bar's range when clicked, for values a short bar cannot hit:
// Enter or leaving the entry sets the bar, Escape leaves it as it was. The chip takes focus and
// opens the entry with Enter or Space too; its hint follows the range of the bar's model.
void MakeValueChip(QLabel* chip, QSlider* bar, TrackBar& model);
