// The key readers and the eat beep.
#pragma once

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
