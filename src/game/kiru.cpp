#include "game/kiru.h"

kiruluokka::kiruluokka() : x{}, y{} {}
