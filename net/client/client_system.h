#pragma once
// Joins a Client to an App's frame loop: serviced in the input phase, flushed
// at the end of the frame, scenes loaded through the App.

#include <memory>

#include "engine/core/app.h"
#include "engine/core/system.h"
#include "net/client/client.h"

namespace net {

class ClientSystem final : public engine::System {
public:
    explicit ClientSystem(engine::App& app) : m_app(app) {
        m_client.SetSceneLoader([this](int i) { m_app.LoadScene(i); },
                                [this] { return m_app.activeScene(); });
    }
    Client& client() { return m_client; }
    void OnInput() override { m_client.Service(); }
    void OnEndOfFrame() override { m_client.SendAllOutgoingCommands(); }

private:
    engine::App& m_app;
    Client m_client;
};

}  // namespace net
