#pragma once
// One row of the master client's kick list: the owner's name on the owner's
// colour, and a button that sends "Kicked" on the owner's lobby avatar. The
// local player's own row is never shown.

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace net {
class NetworkView;
}
class LobbyPlayer;

class KickPlayerUI : public engine::Component {
public:
    static constexpr const char* kTemplate = "Playerkickui";

    engine::ui::Text* text = nullptr;
    engine::ui::Button* but = nullptr;
    engine::ui::Image* ui = nullptr;
    net::NetworkView* pv = nullptr;
    LobbyPlayer* player = nullptr;

    void KickMe();
    void OnSkinChange(int skin);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// The owner's avatar may arrive after the row: the row finds it when it does.
    void Bind();
    engine::SubscriptionId m_sub = 0;
    bool m_own = false;
};
