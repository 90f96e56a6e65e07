#pragma once
// The two room-creation panels' logic. The 10-player panel offers 1-3
// imposters and 4-10 players, and lifts the player count to what the imposter
// count needs; the 30-player panel steps the imposter count between 1 and 29.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {
class Button;
class InputField;
class Text;
}  // namespace engine::ui

/// The room name a creation panel offers: the last one this device created a room with, else
/// the designer's.
std::string OfferedLobbyName(const std::string& defaultlobbyname);

class ToggleUI : public engine::Component {
public:
    /// Button i stands for i + 1 imposters.
    std::vector<engine::ui::Button*> impbuttons;
    /// Button k stands for k + 4 players.
    std::vector<engine::ui::Button*> playerbuttons;
    engine::ui::InputField* field = nullptr;
    std::string defaultlobbyname = "Deep Station";
    int Impvalue = 1;
    int Playervalue = 10;

    /// Binds the buttons (value and pressed look) and fills the name field.
    void Setup();
    void SetImpValue(int j);
    void SetPlayerValue(int j) { Playervalue = j; }
    /// Allows the player counts the imposter count needs and presses the chosen one.
    void Disablebut();
    void EnableAllImp(engine::ui::Button& b);
    void EnableAllPlayer(engine::ui::Button& b);
    /// The first allowed player button for the current imposter count.
    int imp_playerV() const;
    /// The smallest player count `imp` imposters may play with.
    static int MinPlayers(int imp);
};

class ToggleUI30 : public engine::Component {
public:
    engine::ui::Button* previous = nullptr;
    engine::ui::Button* next = nullptr;
    engine::ui::InputField* field = nullptr;
    engine::ui::Text* ImpCount = nullptr;
    engine::ui::Text* PlayerCount = nullptr;
    std::string defaultlobbyname = "Deep Station 30";
    int min = 1;
    int max = 29;
    int Impvalue = 0;
    int Playervalue = 30;

    void Setup();
    void SetImpValue(int delta);
};
