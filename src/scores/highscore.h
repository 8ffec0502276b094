// The high-score table and its file data01.dat, which also keeps the settings.
#pragma once

#include <cstdint>

class highScore {
public:
    char nimet[10][9];
    std::int32_t tulokset[10];
    std::int32_t vaikeudet[10];
    std::int32_t ruoat[10];

    // Reads data01.dat, or takes the default table after a notice.
    highScore();
    ~highScore() = default;
};

void tallenna(highScore& table);
void lataaasetukset();
