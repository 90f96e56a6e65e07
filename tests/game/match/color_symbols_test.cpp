// The palette under simulated colour-vision deficiencies (Machado, Oliveira
// and Fernandes 2009, severity 1, in linear sRGB), compared by CIEDE2000 in
// CIELAB (D65). Pairs below kHard look alike on a small moving character;
// the test prints them (docs/menu.md lists them) and checks that the
// colour symbols tell every such pair apart.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "game/match/color_symbols.h"
#include "game/match/game_data.h"

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;
constexpr double kHard = 10.0;
constexpr double kPi = 3.14159265358979323846;

// A matrix to be applied to linear RGB. Each row sums to 1 within rounding, so greys keep their
// value: the first protanopia row gives 0.152286 + 1.052583 - 0.204868 = 1.000001.
struct Deficiency {
    const char* name;
    Mat3 m;
};
const Deficiency kSimulations[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

// Undoes the sRGB curve for one channel in 0 to 1. A stored 0.5 becomes ((0.5 + 0.055) /
// 1.055)^2.4, about 0.214.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Expects linear channels, so colours must pass through Linear first. Dividing by the white point
// below makes linear white come out near L = 100 with a and b near 0.
Vec3 Lab(const Vec3& lin) {
    const double x = 0.4124564 * lin[0] + 0.3575761 * lin[1] + 0.1804375 * lin[2];
    const double y = 0.2126729 * lin[0] + 0.7151522 * lin[1] + 0.0721750 * lin[2];
    const double z = 0.0193339 * lin[0] + 0.1191920 * lin[1] + 0.9503041 * lin[2];
    auto f = [](double t) {
        // Below d cubed the cube root gives way to a straight line, which avoids its endless slope
        // at zero. The two meet at the limit: the root is 6/29, and the line gives 2/29 + 4/29.
        constexpr double d = 6.0 / 29;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
    };
    const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Deg(double r) { return r * 180 / kPi; }
double Rad(double d) { return d * kPi / 180; }

// CIEDE2000 (Sharma, Wu and Dalal 2005).
double DeltaE2000(const Vec3& l1, const Vec3& l2) {
    const double c1 = std::hypot(l1[1], l1[2]), c2 = std::hypot(l2[1], l2[2]);
    const double cb7 = std::pow((c1 + c2) / 2, 7);
    // Stretches the a axis for dull colours and leaves vivid ones almost alone. At mean chroma 0 g
    // is 0.5, at 25 about 0.146, and it falls towards 0 beyond that.
    const double g = 0.5 * (1 - std::sqrt(cb7 / (cb7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * l1[1], a2 = (1 + g) * l2[1];
    const double c1p = std::hypot(a1, l1[2]), c2p = std::hypot(a2, l2[2]);
    // Returns degrees from 0 up to 360. A grey has no hue, so it gets 0, which the mean hue below
    // relies on.
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = Deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(l1[2], a1), h2 = hue(l2[2], a2);
    double dh = 0;
    // Takes the short way round the circle: from 350 to 10 the raw difference is -340, which
    // becomes 20. If either colour is grey, the difference stays 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dL = l2[0] - l1[0], dC = c2p - c1p;
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2));
    const double lb = (l1[0] + l2[0]) / 2, cbp = (c1p + c2p) / 2;
    // The mean hue also has to cross the 0 mark correctly: 300 and 20 give (320 + 360) / 2 = 340,
    // not 160. With one grey colour the plain sum is kept, which is simply the other colour's hue.
    double hb = h1 + h2;
    if (c1p * c2p != 0) {
        hb = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2
             : h1 + h2 < 360          ? (h1 + h2 + 360) / 2
                                      : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Rad(hb - 30)) + 0.24 * std::cos(Rad(2 * hb)) +
                     0.32 * std::cos(Rad(3 * hb + 6)) - 0.20 * std::cos(Rad(4 * hb - 63));
    // Peaks at 30 for a mean hue of 275, in the blues, and fades quickly on both sides. It drives
    // the rotation term rt, so chroma and hue differences interact mainly there.
    const double dth = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
    const double cbp7 = std::pow(cbp, 7);
    const double rc = 2 * std::sqrt(cbp7 / (cbp7 + std::pow(25.0, 7)));
    // Lightness differences count in full at a mean L of 50 and less towards black or white,
    // because sl is 1 there and grows on either side.
    const double sl = 1 + 0.015 * (lb - 50) * (lb - 50) / std::sqrt(20 + (lb - 50) * (lb - 50));
    const double sc = 1 + 0.045 * cbp, sh = 1 + 0.015 * cbp * t;
    const double rt = -std::sin(Rad(2 * dth)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

// The matrix works on linear light, so the colour is linearised first. The result is clamped
// because it can leave the valid range: pure green under protanopia gives red 1.052583 and blue
// -0.048116, which become 1 and 0. Alpha is ignored.
Vec3 Simulate(const glm::vec4& srgb, const Mat3& m) {
    const Vec3 lin{Linear(srgb.r), Linear(srgb.g), Linear(srgb.b)};
    Vec3 out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    return Lab(out);
}

TEST(ColorSymbols, TheDeltaEFormulaMatchesPublishedPairs) {
    // From Sharma, Wu and Dalal's test data.
    EXPECT_NEAR(DeltaE2000({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-4);
    EXPECT_NEAR(DeltaE2000({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-4);
    EXPECT_NEAR(DeltaE2000({60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}), 1.2644,
                1e-4);
}

TEST(ColorSymbols, EveryColourHasItsOwnSymbolAndTheSymbolsCarryTheLookalikePairs) {
    engine::App app;
    engine::App::Scope s(app);
    const GameData& d = GameData::Asset(app);
    ASSERT_FALSE(d.skincolors.empty());
    std::set<std::string> symbols;
    // A set keeps one copy of each symbol, so its size equals the number of colours only if no two
    // share one.
    for (size_t i = 0; i < d.skincolors.size(); ++i)
        symbols.insert(ColorSymbols::Symbol(static_cast<int>(i)));
    EXPECT_EQ(symbols.size(), d.skincolors.size()) << "two colours share a symbol";
    EXPECT_GE(ColorSymbols::Codepoints().size(), d.skincolors.size());

    for (const Deficiency& def : kSimulations) {
        std::vector<Vec3> lab;
        for (const PlayerColor& c : d.skincolors) lab.push_back(Simulate(c.rgba, def.m));
        std::string list;
        int hard = 0;
        for (size_t i = 0; i < lab.size(); ++i)
            for (size_t j = i + 1; j < lab.size(); ++j) {
                const double e = DeltaE2000(lab[i], lab[j]);
                if (e >= kHard) continue;
                ++hard;
                // snprintf cuts off what does not fit, so very long colour names shorten the
                // printed list but cannot overrun the buffer.
                char buf[96];
                std::snprintf(buf, sizeof buf, " %s/%s %.1f;", d.skincolors[i].name.c_str(),
                              d.skincolors[j].name.c_str(), e);
                list += buf;
                // Runs only for pairs below the limit, with the symbols taken by palette index,
                // the same index that produced the colour.
                EXPECT_NE(ColorSymbols::Symbol(static_cast<int>(i)),
                          ColorSymbols::Symbol(static_cast<int>(j)));
            }
        std::printf("%s: %d pairs below CIEDE2000 %.0f:%s\n", def.name, hard, kHard, list.c_str());
        // With full colour vision the palette stays apart but for two pairs of near neighbours.
        if (std::string(def.name) == "normal") {
            // Only unaltered vision has a cap on close pairs. The simulated deficiencies may have
            // more, as long as the symbols differ.
            EXPECT_LE(hard, 2) << list;
        }
    }
}

}  // namespace
