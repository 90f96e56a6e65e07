/*
 * Builds and fills one pressable row of a room browser and acts on its press. MakeRoomEntry
 * creates the row with empty labels, then SetUp fills it from a listed room or SetUpfake from
 * made-up numbers. The `fake` flag set there decides at press time whether OnClickL joins the room
 * by name or starts an offline match.
 */
#include "game/lobby/rooms/room_list_item.h"

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/match/game_data.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"

namespace ui = engine::ui;

// Keeps a copy of the whole entry, because the later press joins by info.name. `fake` is left as
// it is, so this expects a row that SetUpfake has not filled.
void RoomListItem::SetUp(const net::RoomInfo& entry) {
    info = entry;
    if (text) text->text = entry.name;
    if (numofplayer)
        numofplayer->text =
            std::to_string(entry.playerCount) + "/" + std::to_string(entry.maxPlayers);
    // A room without the imposter property leaves the label unchanged, which is empty on a new
    // row.
    if (const net::Value* v = entry.customProperties.Find(std::string(PropertyKeys::ImposterCount)))
        if (impostercount) impostercount->text = std::to_string(PropertyUtils::ParseInt(v));
}

void RoomListItem::SetUpfake(const std::string& roomname, int PlayerCount, int MaxPlayers,
                             int imp) {
    fake = true;
    if (text) text->text = roomname;
    // The maximum is stored, not the shown player count: a row reading "3/10" starts an offline
    // match for 10.
    playercount = MaxPlayers;
    impcount = imp;
    if (numofplayer)
        numofplayer->text = std::to_string(PlayerCount) + "/" + std::to_string(MaxPlayers);
    if (impostercount) impostercount->text = std::to_string(imp);
}

void RoomListItem::OnClickL() {
    Launcher* l = Launcher::Instance();
    if (!l) return;
    if (!fake) {
        l->JoinRoom(info.name);
        return;
    }
    GameData* d = GameData::data();
    if (!d) return;
    // Sizes up to 10 take the 10-player offline settings, and 11 or more take the 30-player ones.
    l->StartOfflineGame(playercount, impcount,
                        playercount < 11 ? d->defaultsetting10offline : d->defaultsetting30offline);
}

RoomListItem& MakeRoomEntry(engine::GameObject& parent) {
    engine::App& app = parent.app();
    engine::GameObject& row = ui::CreateUiObject(app, "Room Entry", &parent);
    row.GetComponent<ui::RectTransform>()->sizeDelta = {500, 56};
    auto& bg = row.AddComponent<ui::Image>();
    bg.shape = ui::ImageShape::Rounded;
    bg.cornerRadius = 10;
    bg.color = ui::style::kTrack;
    auto& button = row.AddComponent<ui::Button>();
    button.targetGraphic = &bg;
    auto& item = row.AddComponent<RoomListItem>();
    // Each label stretches over the whole row and differs only in its side insets and alignment.
    // On the 500-wide row Name runs from 16 to 330, Players ends at 404 and Imposters at 480.
    auto label = [&](const char* name, ui::TextAnchor align, float l, float r) -> ui::Text& {
        ui::Text& t = ui::MakeText(row, name, "", ui::style::kSmall, align);
        // The labels cover the button, so they must let presses through to it.
        t.raycastTarget = false;
        t.gameObject().GetComponent<ui::RectTransform>()->Stretch(l, r, 0, 0);
        return t;
    };
    item.text = &label("Name", ui::TextAnchor::MiddleLeft, 16, 170);
    item.numofplayer = &label("Players", ui::TextAnchor::MiddleRight, 0, 96);
    item.impostercount = &label("Imposters", ui::TextAnchor::MiddleRight, 0, 20);
    item.impostercount->color = {1.0f, 0.55f, 0.5f, 1};
    RoomListItem* ip = &item;
    button.onClick.AddListener([ip] { ip->OnClickL(); });
    // Every press of a menu button clicks; entries made after start-up join in here.
    if (Launcher* l = Launcher::Instance()) button.onClick.AddListener([l] { l->ButtonClick(); });
    return item;
}
