#pragma once
// A sweep's figures for people and tools: its JSON form and a chart of the
// crew win rate against the imposter count, drawn by gnuplot (Debian's
// gnuplot-nox, installed by scripts/setup-deps.sh).

#include <string>
#include <vector>

#include "game/sim/sim_sweep.h"

namespace sim {

/// "NAME=V NAME=V" for a cell's designer values; "shipped data" when it varies none.
std::string CellLabel(const std::vector<Param>& values);

/// The sweep's figures as JSON: one entry per cell, with the death-process model's crew rate.
std::string SweepJson(const SweepConfig& cfg, const std::vector<SweepCell>& cells);

/// Draws crew win rate against imposter count, one line per combination of values, with the
/// 95 % intervals and the 40-60 % band, optionally with the death-process model; SVG, or PNG
/// for a name ending in ".png". False with a reason (no gnuplot, gnuplot failed).
bool DrawChart(const std::string& path, const std::string& title, int players,
               const std::vector<SweepCell>& cells, bool model, std::string& error);

}  // namespace sim
