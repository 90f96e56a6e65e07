#pragma once
// Several Apps, each a client with its own view system, against a real room
// server on 127.0.0.1; one networked test template ("Probe") that records
// what reaches it. Every loop is bounded by a wall-clock deadline.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/templates.h"
#include "net/client/client_system.h"
#include "net/server/embedded_server.h"
#include "net/view/network_view.h"
#include "net/view/transform_view.h"
#include "net/view/view_system.h"

namespace viewtest {

/// A streamed integer (like a character's state) and a log of what arrived.
class Probe final : public engine::Component, public net::StreamObserver {
public:
    int32_t state = 0;
    std::vector<std::string> calls;  ///< "method sender args..." in arrival order
    bool startedAfterFirstCall = false;
    int awakeViewId = 0;  ///< the view id seen in Awake
    bool awakeIsMine = false;

    void Awake() override {
        view = gameObject().GetComponent<net::NetworkView>();
        awakeViewId = view ? view->ViewId() : 0;
        awakeIsMine = view && view->IsMine();
        if (view) view->Observe(*this);
        // Default delivery: SendMessage with the RPC's arguments.
        for (const char* m : {"Hello", "MakeMe", "Later"})
            RegisterMessage(m, [this, m](const std::any& a) {
                const auto* args = std::any_cast<net::RpcArgs>(&a);
                std::string line = m;
                line += " " + std::to_string(view && view->CurrentRpc() ? view->CurrentRpc()->sender
                                                                        : -1);
                if (args)
                    for (const auto& v : *args) line += " " + v.ToString();
                calls.push_back(line);
            });
        if (view)
            view->RegisterRpc<std::string, int32_t>(
                "Score", [this](const net::RpcInfo& info, const std::string& who, int32_t n) {
                    calls.push_back("Score " + std::to_string(info.sender) + " " + who + " " +
                                    std::to_string(n));
                });
    }
    void Start() override { startedAfterFirstCall = !calls.empty(); }
    void OnWriteStream(net::StreamWriter& out) override { out.WriteI32(state); }
    bool OnReadStream(net::StreamReader& in, const net::StreamInfo&) override {
        return in.ReadI32(state);
    }

    net::NetworkView* view = nullptr;
};

inline void RegisterProbeTemplate() {
    engine::Templates::Register("Probe", [](engine::App& app) -> engine::GameObject& {
        auto& obj = app.CreateObject("Probe");
        obj.AddComponent<net::NetworkView>();
        obj.AddComponent<net::TransformView>();
        obj.AddComponent<Probe>();
        return obj;
    });
}

inline constexpr int kMeetingView = 999;

struct ViewClient {
    engine::App app;
    net::ViewSystem* views = nullptr;
    explicit ViewClient(const std::string& name, uint64_t seed)
        : app(engine::AppConfig{.name = name, .seed = seed}) {
        views = &net::ViewSystem::Install(app);
        client().SetUserId(name);
        client().SetNickname(name);
        app.RegisterScene(0, "menu", [](engine::App&) {});
        // The match scene holds a scene view (like a meeting panel's).
        app.RegisterScene(1, "match", [](engine::App& a) {
            auto& meeting = a.CreateObject("Meeting");
            meeting.AddComponent<net::NetworkView>().SetSceneViewId(kMeetingView);
            meeting.AddComponent<Probe>();
        });
        app.LoadSceneNow(0);
    }
    net::Client& client() { return views->client(); }
    Probe* ProbeOf(int viewId) {
        net::NetworkView* v = views->Find(viewId);
        return v ? v->gameObject().GetComponent<Probe>() : nullptr;
    }
};

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbeTemplate();
        StartServer(Config());
    }

    static net::ServerConfig Config() {
        auto cfg = net::EmbeddedServer::LocalConfig();
        cfg.lobbyUpdateMs = 20;
        return cfg;
    }
    void StartServer(net::ServerConfig cfg) {
        m_server = std::make_unique<net::EmbeddedServer>();
        auto ok = m_server->Start(std::move(cfg));
        ASSERT_TRUE(ok) << ok.error();
    }

    ViewClient& Add(const std::string& name) {
        clients.push_back(std::make_unique<ViewClient>(name, clients.size() + 1));
        return *clients.back();
    }

    /// Steps every App with 20 ms frames (sleeping 1 ms between rounds) until
    /// `done` holds or `maxMs` of wall time passed.
    bool StepUntil(const std::function<bool()>& done, int maxMs = 4000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& c : clients) c->app.Step(0.02f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void StepFor(int ms) {
        StepUntil([] { return false; }, ms);
    }

    net::ClientSettings Settings() {
        auto s = m_server->Settings("view-test");
        s.connectTimeoutMs = clientTimeoutMs;
        return s;
    }

    /// Connects `c` and joins (or creates) `room`.
    void Join(ViewClient& c, const std::string& room, net::RoomOptions options = {}) {
        c.client().ConnectUsingSettings(Settings());
        ASSERT_TRUE(
            StepUntil([&] { return c.client().State() == net::ClientState::ConnectedToMaster; }));
        c.client().JoinOrCreateRoom(room, options);
        ASSERT_TRUE(StepUntil([&] { return c.client().InRoom(); }));
    }

    int clientTimeoutMs = 10000;
    std::unique_ptr<net::EmbeddedServer> m_server;
    std::vector<std::unique_ptr<ViewClient>> clients;
};

}  // namespace viewtest
