// The best worm, kept in kiru.dat.
#pragma once

#include "frame/kiru.h"

void tallennakiru(kiruluokka& worm);
void naytaparaskiru();
