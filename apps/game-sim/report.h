#pragma once
// What game-sim prints: the results table, its JSON form, the event log file
// and the progress bar.

#include <cstdio>
#include <string>
#include <vector>

#include "game/sim/sim_events.h"
#include "game/sim/sim_online.h"

namespace simapp {

/// Figures only online runs have.
struct NetFigures {
    int rooms = 0;
    int clients = 0;
    double serverCpuSeconds = 0;
    double serverCpuPercent = 0;
    double p99LatencyMs = 0;  // round trip, sampled once a second per client
    double bytesPerClientSecond = 0;
    int disagreements = 0;
};

long PeakRssKb();
void PrintTable(std::FILE* out, const sim::Table& t, const NetFigures* net);
std::string TableJson(const sim::Table& t, const NetFigures* net,
                      const std::vector<sim::MatchResult>& results);
/// Writes `text` to the file `path`, or to stdout for "-"; false (and a message) when it cannot.
bool WriteText(const std::string& path, const std::string& text);
/// One block per match: a header line, then one line per event.
bool WriteRecord(const std::string& path, const std::vector<sim::MatchResult>& results);

/// The chaos run's table: per room the drops by kind, rejoins, seats that left, master
/// hand-overs, duplicated seats and whether the seats still in the match agree.
void PrintChaosTable(std::FILE* out, const std::vector<sim::RoomResult>& rooms, double timeOut);

/// A one-line bar on stderr, drawn only when stderr is a terminal.
class Progress {
public:
    Progress(int total, const char* what);
    void Update(int done);
    void Finish();

private:
    int m_total;
    const char* m_what;
    bool m_tty;
};

}  // namespace simapp
