// The catalogue of shell pictures and the loading of the shell in use.
#pragma once

class kuoriluokka {
public:
    static constexpr int kNameField = 14;
    static constexpr int kEntries = 200;
    static constexpr int kMaxNames = 197;

    char nykyinen[kNameField];
    // Character position first, entry second.
    char kuorinimet[kNameField][kEntries];
    char valittu[kNameField];
    int maara;

    kuoriluokka();
    ~kuoriluokka() = default;
};

void luekuori(kuoriluokka& k);
void tallennakuoret(kuoriluokka& k);
void lataakuva();
