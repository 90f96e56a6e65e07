/*
 * Turns the figures of a run into text: a table for people, JSON for programs, an event log, and a
 * progress bar on stderr. The table and the JSON take the same sim::Table and an optional
 * NetFigures, where a null pointer leaves the online part out. Match figures come ready made; only
 * the process's peak memory is measured here. Progress stands apart from the rest: it is built
 * with a total, updated with the count done, and finished once.
 */
#include "apps/game-sim/report.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace simapp {

bool WriteText(const std::string& path, const std::string& text) {
    if (path == "-") {
        std::fputs(text.c_str(), stdout);
        return true;
    }
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "game-sim: cannot write %s\n", path.c_str());
        return false;
    }
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return true;
}

long PeakRssKb() {
    // The highest value since the process began, not the current one. The zeroed struct makes a
    // failed call answer 0.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;  // kilobytes on Linux
}

void PrintTable(std::FILE* out, const sim::Table& t, const NetFigures* net) {
    auto row = [out](const char* name, const std::string& value) {
        std::fprintf(out, "  %-34s %s\n", name, value.c_str());
    };
    std::fprintf(out, "results\n");
    row("matches (finished)", fmt::format("{} ({})", t.matches, t.finished));
    row("crew wins: tasks", std::to_string(t.crewTasks));
    row("crew wins: no imposter left", std::to_string(t.crewNoImposter));
    row("imposter wins: parity", std::to_string(t.impParity));
    row("imposter wins: no crewmate left", std::to_string(t.impNoCrew));
    row("match length median / p90 (sim min)",
        fmt::format("{:.2f} / {:.2f}", t.medianMinutes, t.p90Minutes));
    row("kills", std::to_string(t.kills));
    row("meetings", std::to_string(t.meetings));
    row("votes counted", std::to_string(t.votes));
    row("ejections right / wrong / none",
        fmt::format("{} / {} / {}", t.ejectRight, t.ejectWrong, t.noEject));
    row("failures", std::to_string(t.failures));
    row("simulated seconds", fmt::format("{:.0f}", t.simSeconds));
    row("wall seconds", fmt::format("{:.2f}", t.wallSeconds));
    row("sim seconds per wall second", fmt::format("{:.0f}", t.simPerWall));
    row("peak memory (MB)", fmt::format("{:.1f}", static_cast<double>(t.peakRssKb) / 1024.0));
    // Null for offline runs. A negative serverCpuSeconds marks a server that was not started by
    // this run, so there is no CPU time to show.
    if (net) {
        row("rooms x clients", fmt::format("{} x {}", net->rooms, net->clients));
        row("server CPU (s, % of one core)",
            net->serverCpuSeconds < 0
                ? std::string("n/a (--server)")
                : fmt::format("{:.2f}, {:.1f}%", net->serverCpuSeconds, net->serverCpuPercent));
        row("p99 round trip (ms)", fmt::format("{:.0f}", net->p99LatencyMs));
        row("bytes per client per second", fmt::format("{:.0f}", net->bytesPerClientSecond));
        row("outcome disagreements", std::to_string(net->disagreements));
    }
}

std::string TableJson(const sim::Table& t, const NetFigures* net,
                      const std::vector<sim::MatchResult>& results) {
    // Doubled braces are fmt's way to print one brace. This part stops without a trailing comma:
    // each later part opens with its own, so the online block can be left out and the JSON stays
    // valid.
    std::string s = fmt::format(
        "{{\n  \"matches\": {}, \"finished\": {},\n"
        "  \"crewWins\": {{\"tasks\": {}, \"noImposterLeft\": {}}},\n"
        "  \"imposterWins\": {{\"parity\": {}, \"noCrewmateLeft\": {}}},\n"
        "  \"lengthMinutes\": {{\"median\": {:.3f}, \"p90\": {:.3f}}},\n"
        "  \"kills\": {}, \"meetings\": {}, \"votes\": {},\n"
        "  \"ejections\": {{\"right\": {}, \"wrong\": {}, \"none\": {}}},\n"
        "  \"failures\": {},\n"
        "  \"simSeconds\": {:.3f}, \"wallSeconds\": {:.3f}, \"simPerWallSecond\": {:.1f}, "
        "\"peakRssKb\": {}",
        t.matches, t.finished, t.crewTasks, t.crewNoImposter, t.impParity, t.impNoCrew,
        t.medianMinutes, t.p90Minutes, t.kills, t.meetings, t.votes, t.ejectRight, t.ejectWrong,
        t.noEject, t.failures, t.simSeconds, t.wallSeconds, t.simPerWall, t.peakRssKb);
    if (net)
        s += fmt::format(
            ",\n  \"online\": {{\"rooms\": {}, \"clients\": {}, \"serverCpuSeconds\": {:.3f}, "
            "\"serverCpuPercent\": {:.2f}, \"p99RoundTripMs\": {:.1f}, \"bytesPerClientSecond\": "
            "{:.1f}, "
            "\"disagreements\": {}}}",
            net->rooms, net->clients, net->serverCpuSeconds, net->serverCpuPercent,
            net->p99LatencyMs, net->bytesPerClientSecond, net->disagreements);
    s += ",\n  \"perMatch\": [";
    for (size_t i = 0; i < results.size(); ++i) {
        const sim::MatchResult& r = results[i];
        // The comma precedes each entry but the first, so none trails the last and an empty list
        // still gives a valid array.
        s += fmt::format(
            "{}\n    {{\"index\": {}, \"seed\": {}, \"finished\": {}, \"rule\": \"{}\", "
            "\"minutes\": {:.3f}, \"kills\": {}, \"meetings\": {}, \"taskProgress\": {}, "
            "\"maxTask\": {}, \"failures\": {}}}",
            i ? "," : "", r.index, r.seed, r.finished ? "true" : "false", sim::ToString(r.rule),
            r.minutes, r.kills, r.meetings, r.taskProgress, r.maxTask, r.failures.size());
    }
    s += "\n  ]\n}\n";
    return s;
}

bool WriteRecord(const std::string& path, const std::vector<sim::MatchResult>& results) {
    std::ofstream f(path);
    if (!f) return false;
    for (const sim::MatchResult& r : results) {
        f << fmt::format("# match {} seed {} {} {}\n", r.index, r.seed,
                         r.finished ? "finished" : "unfinished", sim::ToString(r.rule));
        for (const sim::Event& e : r.events) f << sim::FormatEvent(e) << '\n';
    }
    // The stream keeps its error state, so a write that failed part-way through is reported here
    // as well.
    return static_cast<bool>(f);
}

// what is kept as a pointer, so the text must outlive the bar, as a string literal does. Whether
// stderr is a terminal is asked once, and the bar is drawn empty right away.
Progress::Progress(int total, const char* what)
    : m_total(total), m_what(what), m_tty(isatty(STDERR_FILENO) != 0) {
    Update(0);
}

void Progress::Update(int done) {
    // A total of 0 would divide by zero below.
    if (!m_tty || m_total <= 0) return;
    constexpr int kWidth = 40;
    // 25 of 100 gives 25 * 40 / 100 = 10 marks and 30 dots. done must stay between 0 and the
    // total, or one of the two lengths turns negative and becomes huge as a size_t. The carriage
    // return redraws the bar over itself.
    const int filled = done * kWidth / m_total;
    std::fprintf(stderr, "\r%s [%s%s] %d/%d", m_what, std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(kWidth - filled), '.').c_str(), done, m_total);
    std::fflush(stderr);
}

void Progress::Finish() {
    // Same condition as in Update, so a newline is written only where there is a bar to leave.
    if (m_tty && m_total > 0) std::fprintf(stderr, "\n");
}

}  // namespace simapp
