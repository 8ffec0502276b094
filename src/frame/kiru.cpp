/*
 * Zeroes both arrays, so a new worm has no segments.
 */
#include "frame/kiru.h"

kiruluokka::kiruluokka() : x{}, y{} {}
