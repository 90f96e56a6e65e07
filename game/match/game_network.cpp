/*
 * Finds the current App's room-service client and keeps one seat record in the preferences. The
 * query functions all go through Client() and answer false or null while there is no App or no
 * network system. KeepSeatTokensIn gives the client three callbacks that write, read and delete
 * the record; StoredSeatUser reads the same record, and a token loads only if the client then
 * carries that user id.
 */
#include "game/match/game_network.h"

#include <signal.h>
#include <unistd.h>

#include <sstream>

#include "engine/core/app.h"
#include "engine/core/prefs.h"
#include "net/client/client_system.h"

namespace GameNetwork {

net::Client* Client() {
    engine::App* app = engine::App::CurrentOrNull();
    if (!app) return nullptr;
    auto* sys = app->GetSystem<net::ClientSystem>();
    return sys ? &sys->client() : nullptr;
}

bool IsConnectedAndReady() {
    net::Client* c = Client();
    return c && c->IsConnectedAndReady();
}

bool InRoom() {
    net::Client* c = Client();
    return c && c->InRoom();
}

const net::Room* CurrentRoom() {
    net::Client* c = Client();
    return c ? c->CurrentRoom() : nullptr;
}

const net::Player* LocalPlayer() {
    net::Client* c = Client();
    return c ? c->LocalPlayer() : nullptr;
}

namespace {
struct StoredSeat {
    std::string room, user;
    int64_t token = 0;
    long pid = 0;  ///< the process that took the seat
};

// "room\nuser\ntoken\npid": room names and user ids hold no line breaks on the wire.
std::optional<StoredSeat> ReadSeat(const engine::Prefs& prefs) {
    std::istringstream in(prefs.GetString(kSeatPrefKey));
    StoredSeat s;
    std::string token, pid;
    // An empty or shortened record fails at its first missing line and counts as no seat.
    if (!std::getline(in, s.room) || !std::getline(in, s.user) || !std::getline(in, token) ||
        !std::getline(in, pid))
        return std::nullopt;
    try {
        // The parsers stop at the first character that is no digit, so the used lengths are
        // compared: "12x" gives 12 with 2 of 3 characters used and is refused. Text without digits
        // or out of range throws and ends the same way.
        size_t used = 0, usedPid = 0;
        s.token = std::stoll(token, &used);
        s.pid = std::stol(pid, &usedPid);
        if (used != token.size() || usedPid != pid.size()) return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    return s;
}
}  // namespace

void KeepSeatTokensIn(net::Client& client, engine::Prefs& prefs) {
    net::SeatTokenStore store;
    // Client and preferences are captured by reference, so both must outlive the callbacks. The
    // single key means that a save for a second room replaces the first.
    store.save = [&prefs, &client](const std::string& room, int64_t token) {
        prefs.SetString(kSeatPrefKey, room + "\n" + client.UserId() + "\n" + std::to_string(token) +
                                          "\n" + std::to_string(::getpid()));
        prefs.Save();
    };
    store.load = [&prefs, &client](const std::string& room) -> std::optional<int64_t> {
        auto s = ReadSeat(prefs);
        if (!s || s->room != room || s->user != client.UserId()) return std::nullopt;
        return s->token;
    };
    store.forget = [&prefs](const std::string& room) {
        auto s = ReadSeat(prefs);
        // Forgetting an old room must not delete the seat of a newer one saved since.
        if (!s || s->room != room) return;
        prefs.DeleteKey(kSeatPrefKey);
        prefs.Save();
    };
    client.SetSeatTokenStore(std::move(store));
}

std::string StoredSeatUser(const engine::Prefs& prefs) {
    auto s = ReadSeat(prefs);
    if (!s) return {};
    // Two game instances on one machine share the file: a seat whose process
    // still runs belongs to that other instance, not to this run.
    if (s->pid != ::getpid() && s->pid > 0 && ::kill(pid_t(s->pid), 0) == 0) return {};
    return s->user;
}

}  // namespace GameNetwork
