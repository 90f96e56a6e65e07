#pragma once
// One entry of a room browser: a room the lobby lists (a click joins it) or
// one of the fake rooms (a click starts an offline match against bots).

#include <string>

#include "engine/core/component.h"
#include "game/lobby/rooms/room_detail.h"
#include "net/client/room_types.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class RoomListItem : public engine::Component {
public:
    engine::ui::Text* text = nullptr;
    engine::ui::Text* numofplayer = nullptr;
    engine::ui::Text* impostercount = nullptr;
    net::RoomInfo info;
    bool fake = false;
    int playercount = 10;
    int impcount = 10;

    void SetUp(const net::RoomInfo& entry);
    void SetUpfake(const std::string& roomname, int PlayerCount, int MaxPlayers, int imp);
    void OnClickL();
};

/// The room-entry template: a pressable row under `parent` (a list's content).
RoomListItem& MakeRoomEntry(engine::GameObject& parent);
