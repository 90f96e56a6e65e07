/*
 * Ties one kick-list row to the lobby avatar of the player who owns it. Start takes the owner's
 * nickname from the room and puts it in the row's text; Bind then searches the avatars for that
 * name, and Update repeats the search until one matches. Once bound, the row follows the avatar's
 * colour and passes a click on to it.
 */
#include "game/lobby/lobby_players/kick_player_ui.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_players/lobby_player.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "net/view/network_view.h"

void KickPlayerUI::Start() {
    if (!pv) pv = gameObject().GetComponent<net::NetworkView>();
    Launcher* l = Launcher::Instance();
    if (l && l->playerlist) {
        gameObject().SetParent(l->playerlist, false);
        transform().SetLocalScale(glm::vec3(1));
    }
    std::string owner;
    if (const net::Room* r = GameNetwork::CurrentRoom(); r && pv)
        if (auto it = r->players.find(pv->OwnerActor()); it != r->players.end())
            owner = it->second.nickName;
    if (text) text->text = owner;
    if (but) {
        but->gameObject().SetName("Kick " + owner);
        but->onClick.AddListener([this] { KickMe(); });
    }
    if (pv && pv->IsMine()) {
        // Tells Update that this row has no avatar on purpose, so it doesn't search for one.
        m_own = true;
        gameObject().SetParent(nullptr, false);
        gameObject().SetActive(false);
        return;
    }
    Bind();
}

void KickPlayerUI::Update() {
    if (!player && !m_own) Bind();
}

void KickPlayerUI::Bind() {
    if (!pv || !text) return;
    for (LobbyPlayer* p : app().FindObjectsOfType<LobbyPlayer>()) {
        // The name is the only link between row and avatar, so nicknames have to be unique in the
        // room. Bots are passed over, and so is an avatar whose name is still empty.
        if (p->IsBot() || p->Playername != text->text || p->Playername.empty()) continue;
        player = p;
        m_sub = p->skinChanged.Subscribe([this](int s) { OnSkinChange(s); });
        // The subscription reports later changes; this call paints the colour the avatar already
        // has.
        OnSkinChange(p->currentskin());
        return;
    }
}

void KickPlayerUI::OnSkinChange(int skin) {
    const GameData* d = GameData::data();
    // A skin is an index into the palette: with 12 colours, 0 to 11 are painted and -1 or 12
    // leaves the row as it was.
    if (!ui || !d || skin < 0 || skin >= static_cast<int>(d->skincolors.size())) return;
    ui->color = d->skincolors[static_cast<size_t>(skin)].rgba;
}

void KickPlayerUI::KickMe() {
    if (!player) {
        engine::log::Warn("kick for '{}': no lobby avatar yet", text ? text->text : "");
        return;
    }
    player->SendKick();
}

void KickPlayerUI::OnDestroy() {
    // The avatar goes with the same player's objects, maybe first: look it up before unsubscribing.
    if (!player) return;
    // The stored pointer is only compared, never followed, until a live avatar matches it.
    for (LobbyPlayer* p : app().FindObjectsOfType<LobbyPlayer>(true))
        if (p == player) p->skinChanged.Unsubscribe(m_sub);
    player = nullptr;
}
