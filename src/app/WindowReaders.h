#pragma once

class TForm1;

// What a screen reader meets in the window beyond its controls: the window as a frame, the
// header's drawn words as text, the connection lamp and status by name, the containers on the way
// named for what they hold, and no hidden tab or scroll viewport that claims focus.
void PrepareForReaders(TForm1& form);
