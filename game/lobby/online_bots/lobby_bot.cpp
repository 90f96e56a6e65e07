/*
 * Steers a lobby bot and sets its look. InputStep drives the walk: it measures the distance to
 * CurrentWaypoint, and on arrival OnReachedDestination clears it and schedules UpdateWaypoint,
 * which picks the next one. While CurrentWaypoint is empty, InputDirection yields zero and the bot
 * stands still. UpdateBotValues receives freshly drawn values on the master and the room's
 * published ones on other clients.
 */
#include "game/lobby/online_bots/lobby_bot.h"

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/graphics.h"
#include "game/lobby/lobby_players/lobby_area.h"
#include "game/lobby/online_bots/online_with_bots_launcher.h"
#include "game/match/game_data.h"
#include "net/view/network_view.h"

bool LobbyBot::Moves() const { return pv && pv->IsMine(); }

void LobbyBot::StartUp() {
    LobbyPlayer::StartUp();
    // The name may have come before the label existed.
    if (label) label->text = Playername;
    // "BotsData" may have arrived before this avatar did: take its own entry now.
    if (!Moves())
        if (OnlineWithBotsLauncher* w = OnlineWithBotsLauncher::Instance()) w->ApplyBotsData(*this);
    UpdateWaypoint();
}

void LobbyBot::UpdateBotValues(int nickname, int skin, int avatar) {
    const GameData* d = data ? data : GameData::data();
    // A bad index keeps the old NicknameId and Playername, so the two still agree; skin and avatar
    // are applied either way.
    if (d && nickname >= 0 && nickname < static_cast<int>(d->AiNames.size())) {
        NicknameId = nickname;
        Playername = d->AiNames[static_cast<size_t>(nickname)];
    } else {
        engine::log::Error("lobby bot: name index {} out of range", nickname);
    }
    if (label) label->text = Playername;
    SetCurrentskin(skin);
    SetCurrentavatar(avatar);
}

void LobbyBot::UpdateWaypoint() {
    if (destroyed()) return;
    LobbyArea* area = LobbyArea::Of(app());
    // Several Apps in one process (tests, the simulator) share the area's static: find our own.
    if (!area) area = app().FindObjectOfType<LobbyArea>(true);
    if (!area || area->layout.waypoints.empty()) {
        CurrentWaypoint.reset();
        return;
    }
    const auto& w = area->layout.waypoints;
    CurrentWaypoint = w[static_cast<size_t>(app().random().Range(0, static_cast<int>(w.size())))];
    RunningTime = runTime.GetRandom();
}

void LobbyBot::OnReachedDestination() {
    CurrentWaypoint.reset();
    float pause = 0;
    const float now = static_cast<float>(app().time().time());
    // LastStayTime holds the end of the last pause, so this compares RunningTime with the time
    // walked since. With RunningTime 4, an arrival at 10 s may pause 2.5 s and store 12.5; an
    // arrival at 15 s then gives 2.5, and the bot walks on without a pause.
    if (RunningTime < now - LastStayTime) {
        pause = stayTime.GetRandom();
        LastStayTime = now + pause;
    }
    Invoke(pause, [this] { UpdateWaypoint(); });
}

glm::vec3 LobbyBot::InputDirection() const {
    if (!CurrentWaypoint) return glm::vec3(0);
    glm::vec3 d = *CurrentWaypoint - transform().position();
    d.y = 0;
    // Height is ignored and the distance is squared. A positive stoppingDistance also keeps a zero
    // vector out of normalize.
    if (glm::dot(d, d) < stoppingDistance) return glm::vec3(0);
    return glm::normalize(d);
}

void LobbyBot::InputStep() {
    if (CurrentWaypoint) {
        glm::vec3 d = *CurrentWaypoint - transform().position();
        d.y = 0;
        if (glm::dot(d, d) < stoppingDistance) OnReachedDestination();
    }
    MoveDirection = InputDirection();
    // Closes 80% of the gap each step: from rest towards length 1 it gives 0.8, 0.96, 0.992.
    RecentMoveVelocity += (MoveDirection - RecentMoveVelocity) * 0.8f;
    if (engine::Animator* a = animator())
        a->SetFloat("HorizontalSpeed", glm::length(RecentMoveVelocity));
}
