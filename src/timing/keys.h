// The key readers and the eat beep.
#pragma once

// Key codes the screens test: characters, and the scan codes of extended
// keys (the arrows' codes are the directions of game/kiru.h).
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kPageUp = 73;
constexpr int kPageDown = 81;
constexpr int kF1 = 59;
constexpr int kF12 = 134;

// 1 when sound effects are on.
extern int sounds;

// Drops the keys typed ahead, then waits for a key and returns its code: the
// character, or the scan code of an extended key.
int nappis();
// Waits for the next key without dropping any first.
int nappis2();

// The eat beep starts at 1000 Hz when sounds is on; the game loop ends it.
void syontiaani();
void aanetPois();
