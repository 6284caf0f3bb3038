// SoldierConfig: tuning record of the soldier sprites (colours, scales, speeds, formation offsets),
// stored as a data asset and read by the scripts.
#pragma once

#include <array>

namespace slg {

struct SoldierConfig {
    // Colours are red, green, blue, alpha; vectors are x, y, z.
    using Colour = std::array<float, 4>;
    using Vector = std::array<float, 3>;

    Colour color1{0.76f, 0.18f, 0.18f, 1.0f};
    Colour color2{0.13f, 0.33f, 0.83f, 1.0f};
    Colour color3{0.9f, 0.9f, 0.2f, 1.0f};
    Colour color4{1.0f, 1.0f, 1.0f, 1.0f};
    Vector sxGuard{1.0f, 1.0f, 1.0f};
    Vector sxWorker{1.0f, 1.0f, 1.0f};
    Vector sxSolider{0.125f, 0.125f, 0.125f};
    Vector sxPet{1.0f, 1.0f, 1.0f};
    Vector eftPos{0.0f, 0.5f, 0.0f};
    float speed = 0.05f;
    float workSpeed = 0.08f;
    float guardSpeed = 0.1f;
    float fleeSpeed = 0.1f;
    float fireSpeed = 0.1f;
    float petSpeed = 0.08f;
    int petTime1 = 5;
    int petTime2 = 15;
    Vector Soldier1{4.2f, 0.0f, 4.5f};
    Vector Soldier2{8.0f, 0.0f, 4.5f};
    Vector Soldier3{4.2f, 0.0f, 8.0f};
    Vector Soldier4{6.5f, 2.0f, 6.5f};
    Vector Archer1{3.7f, 0.0f, 4.1f};
    Vector Archer2{5.7f, 0.0f, 4.1f};
    Vector Archer3{7.7f, 0.0f, 4.1f};
};

}  // namespace slg
