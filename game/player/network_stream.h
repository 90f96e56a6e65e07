#pragma once
// Streams the character's State from the client that simulates it to every
// other copy: written by the view's controller, read everywhere else.

#include "engine/core/component.h"
#include "net/view/network_view.h"

class PlayerController;

class NetworkStream : public engine::Component, public net::StreamObserver {
public:
    PlayerController* controller = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void OnWriteStream(net::StreamWriter& out) override;
    bool OnReadStream(net::StreamReader& in, const net::StreamInfo& info) override;

private:
    net::NetworkView* m_view = nullptr;
};
