/*
 * Prints one fixed-width row per chaos room, then an "all" row with the sums. A single pass over
 * the rooms both prints and adds up, so the closing row is ready when the loop ends. Header, room
 * rows and closing row repeat the same column widths, so a change to one has to be made in all
 * three.
 */
#include <cstdio>

#include "report.h"

namespace simapp {

void PrintChaosTable(std::FILE* out, const std::vector<sim::RoomResult>& rooms, double timeOut) {
    std::fprintf(out, "\nchaos (reconnection time-out %g s)\n", timeOut);
    std::fprintf(out, "%-5s %6s %5s %7s %7s %6s %8s %5s %9s %5s %-8s\n", "room", "drops", "cut",
                 "silent", "master", "past", "rejoins", "left", "handovers", "dups", "outcome");
    sim::ChaosCounts total;
    int agreed = 0;
    for (size_t i = 0; i < rooms.size(); ++i) {
        const sim::RoomResult& r = rooms[i];
        const sim::ChaosCounts& c = r.chaos;
        // An unfinished match is tested first, so its agreed flag is not shown and the row reads
        // "unended".
        std::fprintf(out, "%-5zu %6d %5d %7d %7d %6d %8d %5d %9d %5d %-8s\n", i, c.drops, c.cuts,
                     c.silent, c.masterDrops, c.pastTimeOut, c.rejoins, c.leftMatch,
                     c.masterHandovers, c.duplicateSeats,
                     !r.match.finished ? "unended" : r.agreed ? "agreed" : "DISAGREE");
        total.drops += c.drops;
        total.cuts += c.cuts;
        total.silent += c.silent;
        total.masterDrops += c.masterDrops;
        total.pastTimeOut += c.pastTimeOut;
        total.rejoins += c.rejoins;
        total.leftMatch += c.leftMatch;
        total.masterHandovers += c.masterHandovers;
        total.duplicateSeats += c.duplicateSeats;
        agreed += r.agreed;
    }
    std::fprintf(out, "%-5s %6d %5d %7d %7d %6d %8d %5d %9d %5d %d/%zu agreed\n", "all", total.drops,
                 total.cuts, total.silent, total.masterDrops, total.pastTimeOut, total.rejoins,
                 total.leftMatch, total.masterHandovers, total.duplicateSeats, agreed,
                 rooms.size());
}

}  // namespace simapp
