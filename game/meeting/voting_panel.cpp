#include "game/meeting/voting_panel.h"

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"
#include "game/services/monetization_manager.h"

namespace {
struct Slot {
    VotingPanel* main = nullptr;
};

engine::Routine StartWhenReady(VotingPanel& panel) {
    co_await engine::WaitUntil{[] { return MyNetwork::net() && MyNetwork::net()->IsMeReady(); }};
    panel.StartGameLocal();
}
}  // namespace

VotingPanel*& VotingPanel::main() { return engine::App::Current().Statics<Slot>().main; }

void VotingPanel::Awake() {
    main() = this;
    if (!pv) pv = gameObject().GetComponent<MyPV>();
    ReceiveMessage(*this, Msg::StartGame, &VotingPanel::StartGameLocal);
    if (GameData::mode() == NetworkMode::Online)
        RegisterMessage(std::string(Msg::StartGame), [this](const std::any&) { StartGame(); });
    ReceiveMessage(*this, Msg::GameOver, &VotingPanel::GameOverLocal);
    ReceiveMessage(*this, Msg::PlayerImposter, &VotingPanel::PlayerImposterLocal);
    ReceiveMessage(*this, Msg::PlayerDead, &VotingPanel::PlayerDeadLocal);
    ReceiveMessage(*this, Msg::PlayerAlive, &VotingPanel::PlayerAliveLocal);
    ReceiveMessage(*this, Msg::PlayerConnected, &VotingPanel::PlayerConnectedLocal);
    CharacterHooks::Of(app()).meetingPV = [] { return main() ? main()->pv : nullptr; };
}

void VotingPanel::OnDestroy() {
    if (main() == this) {
        main() = nullptr;
        CharacterHooks::Of(app()).meetingPV = nullptr;
    }
}

void VotingPanel::StartGame() { StartRoutine(StartWhenReady(*this)); }

void VotingPanel::StartGameLocal() {
    ++m_starts;
    GameManager* gm = GameManager::manager();
    if (!m_rosterBuilt && gm) {
        m_rosterBuilt = true;
        std::vector<PlayerController*> list;
        gm->RealtimePlayers(list);
        roster.clear();
        for (PlayerController* p : list)
            roster.push_back(
                {p->_name, p->imImposter(), !p->ImAlive(), p->currentskin, p->currentavatar});
    }
    if (gm)
        gm->StartWindow();
    else
        engine::log::Error("match start without a match manager; no role window");
    if (GameManager::CanShowAd())
        if (MonetizationManager* m = MonetizationManager::Instance()) m->ShowInterstitial();
}

void VotingPanel::GameOverLocal(bool impwin) {
    if (GameManager* gm = GameManager::manager()) gm->GameOver(impwin);
}

VotingPanel::RosterEntry* VotingPanel::Entry(const std::string& name) {
    for (RosterEntry& e : roster)
        if (e.name == name) return &e;
    return nullptr;
}

void VotingPanel::PlayerImposterLocal(const TransferMsg& m) {
    if (RosterEntry* e = Entry(m.v1)) e->imposter = m.v2;
}

void VotingPanel::PlayerDeadLocal(const std::string& name) {
    if (RosterEntry* e = Entry(name)) e->dead = true;
}

void VotingPanel::PlayerAliveLocal(const std::string& name) {
    if (RosterEntry* e = Entry(name)) e->dead = false;
}

// Characters announce themselves before the roster exists; the roster is taken from the scene at
// the start.
void VotingPanel::PlayerConnectedLocal(const std::string&) {}
