#pragma once
class QSettings;
class TForm1;

// What the window remembers from one run to the next: its size and position, fit mode and
// walk mode, and the automap's zoom. Fullscreen is not remembered, nor where the window was
// while fullscreen.
void RestoreWindowSettings(TForm1& form, QSettings& settings);
void SaveWindowSettings(const TForm1& form, QSettings& settings);
