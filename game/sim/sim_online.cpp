#include "game/sim/sim_online.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/actions/task_manager.h"
#include "game/bots/ai_behavior.h"
#include "game/match/bot_network_data.h"
#include "game/lobby/room/room_manager.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/match_net.h"
#include "game/match/match_scene.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/meeting/voting_panel.h"
#include "game/player/player_controller.h"
#include "game/sim/sim_observer.h"
#include "net/protocol/custom_types.h"
#include "net/view/view_system.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kChaosDetectMs = 3000;

// Plays a human seat's own character with the bot brain: what the HUD, the
// player's input and the character's human-only steps would do for a person.
class SeatBot : public engine::Component {
public:
    PlayerController* own = nullptr;

    void Awake() override {
        auto vote = [this](const std::any&) {
            if (own && own->ImAlive())
                if (auto* brain = dynamic_cast<AIBehavior*>(own->ai)) brain->Aivoting = true;
        };
        RegisterMessage(std::string(Msg::ActivatePanel), vote);
    }

    void Update() override {
        if (!own) return;
        if (!m_tasksSet && GameManager::GameStart()) {
            m_tasksSet = true;  // the HUD sets the task goal when it binds the local human
            if (TaskManager* t = TaskManager::instance()) t->InitlizeMe();
        }
        // A person can move while play runs: not in the role, meeting or ejection windows.
        const bool play = GameManager::GameStart() && !GameManager::inloading() &&
                          !VotingPanel::InMeeting() && !GameManager::GameEnd();
        if (own->CanInput() != play) own->SetCanInput(play);
    }

    /// The seat's own character has just been created, before its Start.
    void Adopt(PlayerController& pc, int index) {
        own = &pc;
        pc.AI = true;
        pc.AIFollow = true;
        if (pc.ai) pc.ai->Index = index;
        pc.currentskin = GameData::currentSkin();
        pc.currentavatar = GameData::currentAvatar();
        // The character announces a human's readiness and a human's death itself; not a bot's.
        if (MyNetwork* net = MyNetwork::net()) net->SetProperty(true);
        pc.OnDeath.Subscribe([this](bool) {
            if (!own || MyNetwork::IsMasterClient()) return;  // the master announces its bots
            if (VotingPanel* vp = VotingPanel::main(); vp && vp->pv)
                vp->pv->RPC(Msg::PlayerDead, MessageTarget::All, own->_name);
        });
    }

private:
    bool m_tasksSet = false;
};

struct Seat {
    std::unique_ptr<engine::App> app;
    net::ViewSystem* views = nullptr;
    std::string name;
    int index = 0;
    VotingPanel* panel = nullptr;  // the match scene this seat is wired into
    SeenOutcome seen;  // kept here: the scene (and its observer) goes when the match is left
    SeatBot* bot = nullptr;
    double nextSample = 0;
    double lostAt = -1;  // simulated time this client was first seen out of its room
    int actor = 0;       // the seat taken in the room
    bool out = false;    // chaos: out of its room now
    bool left = false;   // chaos: gave up and left the match
    int master = 0;      // chaos: the master as this seat last saw it
    int handovers = 0;   // chaos: master changes this seat saw
    std::uint64_t bytesAtLoad = 0;
    Clock::time_point loadedAt{};

    net::Client& client() { return views->client(); }
    std::uint64_t bytes() {
        const net::TransportStats s = client().LinkStats();
        return s.bytesIn + s.bytesOut;
    }
};

class Room {
public:
    Room(const OnlineConfig& cfg, int index) : m_cfg(cfg), m_index(index) {
        m_result.match.index = index;
        m_result.match.seed = cfg.seed + static_cast<std::uint64_t>(index);
        const int humans = cfg.humans > 0 ? std::min(cfg.humans, cfg.players) : cfg.players;
        for (int i = 0; i < humans; ++i) m_seats.push_back(MakeSeat(i));
        m_result.clients = humans;
    }

    RoomResult Play() {
        if (!Join() || !Load()) {
            m_result.match.failures.push_back(fmt::format("room {}: {}", m_index, m_setupError));
            Close();
            return std::move(m_result);
        }
        Run();
        Close();
        return std::move(m_result);
    }

private:
    std::unique_ptr<Seat> MakeSeat(int i) {
        auto s = std::make_unique<Seat>();
        s->index = i;
        s->name = fmt::format("Seat{}", i + 1);
        s->app = std::make_unique<engine::App>(
            engine::AppConfig{.name = fmt::format("room{}-{}", m_index, s->name),
                              .seed = m_result.match.seed * 100 + static_cast<std::uint64_t>(i)});
        engine::App& app = *s->app;
        engine::App::Scope scope(app);
        s->views = &net::ViewSystem::Install(app);
        s->client().SetUserId(fmt::format("{}-{}-{}", m_cfg.roomPrefix, m_index, s->name));
        s->client().SetNickname(s->name);
        s->client().automaticallySyncScene = true;
        GameData::data() = &GameData::Asset(app);
        GameData::setting() = m_cfg.players > 10 ? &GameData::data()->defaultsetting30online
                                                 : &GameData::data()->defaultsetting10online;
        GameData::mode() = NetworkMode::Online;
        GameData::NickName() = s->name;
        GameData::currentSkin() = i;
        GameData::currentAvatar() = 0;
        app.RegisterScene(SceneIndex::Menu, "menu", [](engine::App&) {});
        MatchScene::Register(app);
        app.LoadSceneNow(SceneIndex::Menu);
        if (m_cfg.chaos) {
            // The game's own reconnection, as the menu places it for a real player.
            GameData::data()->TimeOut = static_cast<int>(m_cfg.chaosTimeOut);
            RoomManager::Place(app);
        }
        return s;
    }

    void StepAll() {
        // A frozen seat is a suspended process: no frames, no network service.
        for (size_t i = 0; i < m_seats.size(); ++i)
            if (!m_chaos || !m_chaos->Frozen(static_cast<int>(i))) m_seats[i]->app->Step(m_cfg.dt);
    }

    // Steps (no pacing: nothing plays yet) until `done` or the connect time is used up.
    bool Wait(const std::function<bool()>& done, const Clock::time_point& deadline) {
        while (Clock::now() < deadline) {
            StepAll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    bool Join() {
        const auto deadline =
            Clock::now() + std::chrono::milliseconds(static_cast<int>(m_cfg.connectSeconds * 1000));
        net::ClientSettings settings = m_cfg.server;
        if (settings.appVersion.empty()) settings.appVersion = "game-sim";
        // As the game's menu connects: a dead link is noticed within a few seconds.
        if (m_cfg.chaos) settings.connectTimeoutMs = kChaosDetectMs;
        for (auto& s : m_seats) s->client().ConnectUsingSettings(settings);
        if (!Wait(
                [&] {
                    return std::all_of(m_seats.begin(), m_seats.end(), [](auto& s) {
                        return s->client().State() == net::ClientState::ConnectedToMaster;
                    });
                },
                deadline)) {
            m_setupError = "not every client reached the room service";
            return false;
        }
        const std::string room =
            fmt::format("{}-{}-{}", m_cfg.roomPrefix, m_result.match.seed, m_index);
        net::RoomOptions options;
        options.maxPlayers = static_cast<int>(m_seats.size());
        if (m_cfg.chaos) options.playerTtlMs = options.emptyRoomTtlMs = 30000;  // as crew rooms
        // The first to join creates the room and is its master.
        m_seats.front()->client().JoinOrCreateRoom(room, options);
        if (!Wait([&] { return m_seats.front()->client().InRoom(); }, deadline)) {
            m_setupError = "the master could not create its room";
            return false;
        }
        for (size_t i = 1; i < m_seats.size(); ++i)
            m_seats[i]->client().JoinOrCreateRoom(room, options);
        if (!Wait(
                [&] {
                    return std::all_of(m_seats.begin(), m_seats.end(),
                                       [](auto& s) { return s->client().InRoom(); });
                },
                deadline)) {
            m_setupError = "not every client joined its room";
            return false;
        }
        for (auto& s : m_seats) {
            engine::App::Scope scope(*s->app);
            PropertyUtils::SetLocalPlayerProperty(PropertyKeys::color, s->index);
            PropertyUtils::SetLocalPlayerProperty(PropertyKeys::avatar, 0);
        }
        return true;
    }

    bool Load() {
        Seat& master = *m_seats.front();
        {
            engine::App::Scope scope(*master.app);
            net::Table t;
            t.Set(std::string(PropertyKeys::ImposterCount),
                  net::Value(std::int32_t(m_cfg.imposters)));
            std::vector<net::Value> bots;
            const int humans = static_cast<int>(m_seats.size());
            for (int i = humans; i < m_cfg.players; ++i)
                bots.push_back(net::CustomTypes::Make(BotNetworkData{0, i - humans + 1, i, 0}));
            if (!bots.empty()) {
                t.Set(std::string(PropertyKeys::BotsData), net::Value(bots));
                t.Set(std::string(PropertyKeys::OnlineBots), net::Value(true));
            }
            master.client().SetRoomProperties(t);
        }
        const auto deadline =
            Clock::now() + std::chrono::milliseconds(static_cast<int>(m_cfg.connectSeconds * 1000));
        // The properties reach every member before the match reads them.
        Wait(
            [&] {
                return std::all_of(m_seats.begin(), m_seats.end(), [&](auto& s) {
                    engine::App::Scope scope(*s->app);
                    int n = 0;
                    return PropertyUtils::TryGetRoomProperty(PropertyKeys::ImposterCount, n) &&
                           n == m_cfg.imposters;
                });
            },
            deadline);
        master.client().LoadLevel(SceneIndex::Match);
        if (!Wait(
                [&] {
                    for (auto& s : m_seats) Wire(*s);
                    return std::all_of(m_seats.begin(), m_seats.end(),
                                       [](auto& s) { return s->panel; });
                },
                deadline)) {
            m_setupError = "not every client loaded the match";
            return false;
        }
        return true;
    }

    // Hooks a freshly loaded match scene: the observer, and the seat's bot on its own character.
    void Wire(Seat& s) {
        engine::App::Scope scope(*s.app);
        VotingPanel* vp = VotingPanel::main();
        if (!vp || vp == s.panel) return;
        s.panel = vp;
        const bool master = s.client().IsMasterClient();
        Observe(*s.app, m_log, s.seen, master);
        s.bot = &vp->gameObject().AddComponent<SeatBot>();
        MatchNet& net = MatchNet::Of(*s.app);
        if (net.instantiate) {
            SeatBot* bot = s.bot;
            const int index = s.index;
            net.instantiate = [inner = net.instantiate, bot, index](
                                  const std::string& name, const glm::vec3& p, const glm::quat& r,
                                  bool roomObject) -> engine::GameObject* {
                engine::GameObject* o = inner(name, p, r, roomObject);
                if (o && !roomObject)
                    if (auto* pc = o->GetComponent<PlayerController>()) bot->Adopt(*pc, index);
                return o;
            };
        }
        s.bytesAtLoad = s.bytes();
        s.loadedAt = Clock::now();
        s.nextSample = s.app->time().time() + 1;
    }

    void Run() {
        Seat& master = *m_seats.front();
        const double limit = master.app->time().time() + m_cfg.limitMinutes * 60.0;
        const double speed = std::max(m_cfg.speed, 0.01);
        const auto wallLimit =
            Clock::now() + std::chrono::milliseconds(static_cast<long long>(
                               (m_cfg.limitMinutes * 60.0 / speed + 60.0) * 1000));
        auto start = Clock::now();
        long long frame = 0;
        double overAt = -1;
        if (m_cfg.chaos) StartChaos();
        Clock::time_point agreeDeadline{};
        while (Clock::now() < wallLimit) {
            StepAll();
            ++frame;
            if (m_chaos)
                ChaosStep(overAt < 0 ? std::chrono::duration<double>(Clock::now() - start).count() * speed
                                     : -1);
            for (auto& s : m_seats) {
                Wire(*s);  // a reload (none expected) would be wired again
                if (s->lostAt < 0 && !s->client().InRoom()) s->lostAt = s->app->time().time();
                if (s->app->time().time() >= s->nextSample) {
                    s->nextSample += 1;
                    m_result.rttMs.push_back(s->client().Ping());
                }
            }
            const double now = master.app->time().time();
            // Under chaos the first master may be away or gone: any seat in the match may hear it.
            const bool heard =
                m_chaos ? std::any_of(m_seats.begin(), m_seats.end(),
                                      [](auto& s) { return !s->left && s->seen.gameOvers > 0; })
                        : master.seen.gameOvers > 0;
            if (overAt < 0 && heard) {
                overAt = now;
                // No more drops once the end is announced; the ones running end now.
                if (m_chaos) m_chaos->EndAll(ChaosHooks());
                agreeDeadline = Clock::now() + std::chrono::milliseconds(
                                                   static_cast<int>(m_cfg.agreeSeconds * 1000));
            }
            if (overAt >= 0) {
                // Under chaos the seats that left the match have no end to see.
                const bool all = std::all_of(m_seats.begin(), m_seats.end(), [](auto& s) {
                    return s->seen.gameOvers > 0 || s->left;
                });
                if ((all && now >= overAt + m_cfg.afterSeconds) || Clock::now() > agreeDeadline)
                    break;
            } else if (now >= limit) {
                break;
            }
            // Paced: the clients' frames follow the wall clock (times the speed).
            const auto due = start + std::chrono::microseconds(static_cast<long long>(
                                         static_cast<double>(frame) * m_cfg.dt / speed * 1e6));
            if (due > Clock::now()) std::this_thread::sleep_until(due);
        }
        if (m_chaos) EndChaos();
        MatchResult& r = m_result.match;
        r.simSeconds = master.app->time().time();
        for (auto& s : m_seats) {
            m_result.bytes +=
                static_cast<double>(s->bytes() - std::min(s->bytes(), s->bytesAtLoad));
            m_result.netSeconds =
                std::max(m_result.netSeconds,
                         std::chrono::duration<double>(Clock::now() - s->loadedAt).count());
            const int seen = s->seen.gameOvers;
            m_result.outcomes.push_back(seen == 0              ? -1
                                        : seen > 1             ? -2
                                        : s->seen.impostersWon ? 1
                                                               : 0);
        }
        for (auto& s : m_seats)
            if (s->lostAt >= 0 && !m_cfg.chaos)
                r.failures.push_back(fmt::format("room {}: {} lost its room at {:.1f} s (state {})",
                                                 m_index, s->name, s->lostAt,
                                                 static_cast<int>(s->client().State())));
        r.events = std::move(m_log.events);
        std::stable_sort(r.events.begin(), r.events.end(),
                         [](const Event& a, const Event& b) { return a.t < b.t; });
        // The master's "GameOver" ends the match: a seat's task counted on its own clock after it
        // was on the wire before the seat heard of the end, and does not count.
        if (auto over = std::find_if(r.events.begin(), r.events.end(),
                                     [](const Event& e) { return e.kind == EventKind::GameOver; });
            over != r.events.end())
            r.events.erase(std::remove_if(over, r.events.end(),
                                          [](const Event& e) { return e.kind == EventKind::TaskDone; }),
                           r.events.end());
        Summarize(r);
        if (m_chaos) {
            // The log is the first master's view, which misses what happened while it was away:
            // the seats' own outcomes decide, and the invariants of one log are not checked.
            r.finished = std::any_of(m_seats.begin(), m_seats.end(),
                                     [](auto& s) { return !s->left && s->seen.gameOvers > 0; });
        } else {
            for (std::string& v : CheckInvariants(r.events))
                if (r.finished || v != "no \"GameOver\"")
                    r.failures.push_back(fmt::format("room {}: {}", m_index, v));
        }
        if (!r.finished) {
            r.failures.push_back(fmt::format("room {} did not end within {:g} simulated minutes",
                                             m_index, m_cfg.limitMinutes));
            // Each seat's brain lives in its own App; the room's bots in the master's.
            for (auto& s : m_seats)
                for (const std::string& line : DescribeCharacters(*s->app))
                    if (line.find(" at (") != std::string::npos)
                        r.notes.push_back(fmt::format("room {} at the limit, {} sees: {}", m_index,
                                                      s->name, line));
        }
        // The seats still in the match decide (under chaos some may have left it).
        std::vector<int> counted;
        for (size_t i = 0; i < m_seats.size(); ++i)
            if (!m_seats[i]->left) counted.push_back(m_result.outcomes[i]);
        const int first = counted.empty() ? -1 : counted.front();
        m_result.agreed = r.finished && first >= 0 &&
                          std::all_of(counted.begin(), counted.end(),
                                      [first](int o) { return o == first; });
        if (r.finished && !m_result.agreed) {
            std::string list;
            for (size_t i = 0; i < m_result.outcomes.size(); ++i)
                if (!m_seats[i]->left) list += fmt::format("{}{}={}", i ? ", " : "", m_seats[i]->name,
                                    m_result.outcomes[i] == 1    ? "imposters"
                                    : m_result.outcomes[i] == 0  ? "crew"
                                    : m_result.outcomes[i] == -1 ? "none"
                                                                 : "several");
            r.failures.push_back(
                fmt::format("room {}: the clients disagree on the outcome: {}", m_index, list));
        }
    }

    void Close() {
        // The clients' callbacks (the seats' room managers) run with their own App current.
        for (auto& s : m_seats) {
            engine::App::Scope scope(*s->app);
            s->client().Disconnect();
        }
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < deadline && std::any_of(m_seats.begin(), m_seats.end(), [](auto& s) {
                   return s->client().IsConnected();
               })) {
            for (auto& s : m_seats) {
                engine::App::Scope scope(*s->app);
                s->client().Service();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_seats.clear();
    }

    ChaosPlan::Hooks ChaosHooks() {
        ChaosPlan::Hooks h;
        h.cut = [this](int seat, bool cut) {
            net::NetworkConditions c;
            c.cut = cut;
            m_seats[static_cast<size_t>(seat)]->client().SetNetworkConditions(c);
        };
        h.freeze = [](int, bool) {};  // StepAll skips the frozen seats
        h.masterSeat = [this] {
            for (size_t i = 0; i < m_seats.size(); ++i)
                if (m_seats[i]->client().IsMasterClient()) return static_cast<int>(i);
            return -1;
        };
        h.inMatch = [this](int seat) {
            Seat& s = *m_seats[static_cast<size_t>(seat)];
            return !s.left && s.client().InRoom();
        };
        return h;
    }

    void StartChaos() {
        m_chaos = std::make_unique<ChaosPlan>(m_result.match.seed * 7919 + 17,
                                              static_cast<int>(m_seats.size()), m_cfg.chaosWindow,
                                              m_cfg.chaosTimeOut, kChaosDetectMs / 1000.0);
        for (auto& s : m_seats) {
            s->actor = s->client().LocalActor();
            if (const net::Room* r = s->client().CurrentRoom()) s->master = r->masterClientId;
        }
    }

    /// `t` < 0: the match is over, only watch the seats.
    void ChaosStep(double t) {
        if (t >= 0) m_chaos->Tick(t, ChaosHooks());
        ChaosCounts& n = m_chaos->counts();
        for (size_t i = 0; i < m_seats.size(); ++i) {
            Seat& s = *m_seats[i];
            if (s.left || m_chaos->Frozen(static_cast<int>(i))) continue;
            if (s.app->activeScene() != SceneIndex::Match) {
                s.left = true;  // the reconnection gave up and left the match
                ++n.leftMatch;
                continue;
            }
            const bool in = s.client().InRoom();
            if (!in) {
                s.out = true;
            } else if (s.out) {
                s.out = false;
                if (s.client().LocalActor() == s.actor)
                    ++n.rejoins;
                else
                    ++n.duplicateSeats;  // back, but on another seat
            }
            // Each seat counts the changes it saw; the room's figure is the most any seat saw
            // (a seat that was away misses some).
            if (in)
                if (const net::Room* r = s.client().CurrentRoom(); r && r->masterClientId != s.master) {
                    if (s.master != 0 && r->masterClientId != 0) ++s.handovers;
                    s.master = r->masterClientId;
                    n.masterHandovers = std::max(n.masterHandovers, s.handovers);
                }
        }
    }

    void EndChaos() {
        m_chaos->EndAll(ChaosHooks());
        ChaosCounts& n = m_chaos->counts();
        for (auto& s : m_seats) {
            if (s->left) continue;
            engine::App::Scope scope(*s->app);
            std::map<std::string, int> copies;
            for (PlayerController* pc : s->app->FindObjectsOfType<PlayerController>(true))
                if (++copies[pc->_name] == 2) {
                    ++n.duplicateSeats;
                    m_result.match.failures.push_back(fmt::format(
                        "room {}: {} sees two characters named {}", m_index, s->name, pc->_name));
                }
        }
        // A drop within the time-out must not cost the seat its match.
        for (const ChaosDrop& d : m_chaos->drops()) {
            if (d.victim < 0 || d.past) continue;
            const bool pastToo = std::any_of(m_chaos->drops().begin(), m_chaos->drops().end(),
                                             [&](const ChaosDrop& o) { return o.victim == d.victim && o.past; });
            if (m_seats[static_cast<size_t>(d.victim)]->left && !pastToo)
                m_result.match.failures.push_back(
                    fmt::format("room {}: {} left the match after a {:.1f}-s {} drop", m_index,
                                m_seats[static_cast<size_t>(d.victim)]->name, d.length,
                                ToString(d.kind)));
        }
        if (n.duplicateSeats > 0)
            m_result.match.failures.push_back(
                fmt::format("room {}: {} duplicated seats", m_index, n.duplicateSeats));
        m_result.chaos = n;
        m_result.drops = m_chaos->drops();
    }

    const OnlineConfig& m_cfg;
    int m_index;
    std::unique_ptr<ChaosPlan> m_chaos;
    std::vector<std::unique_ptr<Seat>> m_seats;
    MatchLog m_log;
    RoomResult m_result;
    std::string m_setupError;
};

}  // namespace

std::vector<RoomResult> RunOnline(const OnlineConfig& cfg) {
    RegisterBotNetworkDataType();
    std::vector<RoomResult> results(static_cast<size_t>(std::max(cfg.rooms, 0)));
    std::atomic<int> done{0};
    std::mutex progressLock;
    // One thread per room: each room's frames are paced to the wall clock on their own.
    std::vector<std::thread> pool;
    for (int i = 0; i < cfg.rooms; ++i)
        pool.emplace_back([&, i] {
            Room room(cfg, i);
            results[static_cast<size_t>(i)] = room.Play();
            const int d = ++done;
            if (cfg.progress) {
                std::lock_guard lock(progressLock);
                cfg.progress(d);
            }
        });
    for (std::thread& t : pool) t.join();
    return results;
}

}  // namespace sim
