#pragma once
// Designer-authored random ranges.

#include "engine/core/app.h"

template <class T>
class MinMax {
public:
    MinMax() = default;
    MinMax(T lo, T hi) : min(lo), max(hi) {}
    virtual ~MinMax() = default;

    T Min() const { return min; }
    T Max() const { return max; }
    virtual T GetRandom() const = 0;

    T min{};
    T max{};
};

class MinMaxFloat : public MinMax<float> {
public:
    using MinMax<float>::MinMax;
    /// Uniform in [Min, Max], both ends included, from the current App's generator.
    float GetRandom() const override { return engine::App::Current().random().Range(Min(), Max()); }
};
