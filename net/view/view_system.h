#pragma once
// The networked views of one App: the registry by view id, instantiation of
// templates over the network, destruction, RPC delivery and the state
// streams. Add it after the App's ClientSystem (ViewSystem::Install does
// both); each App of a process has its own, so several clients can run side
// by side in one test.
//
// Frame order: the client is serviced in the input phase (RPCs, objects and
// stream states arrive then, before Start and Update); the controlling
// client writes its streams after LateUpdate, and the client flushes at the
// end of the frame.

#include <array>
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/system.h"
#include "net/client/client.h"
#include "net/view/network_view.h"

namespace net {

class ViewSystem final : public engine::System,
                         public RpcHandler,
                         public ConnectionCallbacks,
                         public MatchmakingCallbacks,
                         public InRoomCallbacks {
public:
    ViewSystem(engine::App& app, Client& client);
    ~ViewSystem() override;

    /// Adds a ClientSystem (when missing) and a ViewSystem to `app`.
    static ViewSystem& Install(engine::App& app);
    /// The ViewSystem of `app`, or null.
    static ViewSystem* Of(engine::App& app) { return app.GetSystem<ViewSystem>(); }

    Client& client() { return m_client; }
    engine::App& app() { return m_app; }
    int LocalActor() const { return m_client.LocalActor(); }
    bool IsMasterClient() const { return m_client.IsMasterClient(); }

    /// Creates template `name` here and on every member (and later joiners),
    /// owned by this client, or by the room when `roomObject` (master client
    /// only). The template should add its NetworkView first, so that the
    /// components after it see the view's id and owner in their Awake; one is
    /// added when the template has none. Null (logged) when not in a room, for
    /// an unknown template or a room object requested by another client.
    engine::GameObject* Instantiate(const std::string& name, const glm::vec3& position = {},
                                    const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                    std::vector<Value> data = {}, bool roomObject = false);
    engine::GameObject* InstantiateRoomObject(const std::string& name,
                                              const glm::vec3& position = {},
                                              const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                              std::vector<Value> data = {}) {
        return Instantiate(name, position, rotation, std::move(data), true);
    }
    /// Destroys an instantiated object everywhere: its owner, or the master client.
    bool Destroy(NetworkView& view);
    bool Destroy(engine::GameObject& obj);
    /// Destroys every object of `actor` everywhere: that actor itself, or the master client.
    bool DestroyPlayerObjects(int actor);
    /// Master client: destroys every instantiated object everywhere (scene views stay).
    bool DestroyAll();

    NetworkView* Find(int viewId) const;
    std::vector<NetworkView*> Views() const;
    /// Objects instantiated over the network (not scene views).
    size_t InstantiatedCount() const;

    /// Diagnostics: called for every stream state applied to a view here.
    std::function<void(const NetworkView&, const StreamInfo&)> onStreamApplied;
    /// Diagnostics: called for every stream state written by a view here.
    std::function<void(const NetworkView&, int64_t serverTimeMs)> onStreamWritten;

    // engine::System
    void OnAfterLateUpdate() override;
    /// This client's objects that die with the old scene leave the room too, so
    /// their view ids are free for the next scene and late joiners never meet them.
    void OnSceneUnloading(int next) override;
    void OnSceneLoaded(int index) override;

    // RpcHandler
    void OnRpc(const RpcCall& call) override;
    void OnStreamEntry(const StreamEntry& e) override;
    void OnInstantiate(const InstantiateCall& call) override;
    void OnDestroyObjects(const DestroyCall& call) override;
    void OnInstantiateRefused(int viewId, const std::string& why) override;

    // Callbacks
    void OnConnectedToMaster() override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;
    /// A rejoin that came before the server noticed the old link died is refused
    /// as AlreadyInRoom and retried: the kept copies stay for it.
    void OnJoinRoomFailed(ErrorCode code, const std::string&) override {
        if (code != ErrorCode::AlreadyInRoom) DropStaleObjects();
    }
    void OnJoinRandomFailed(ErrorCode, const std::string&) override { DropStaleObjects(); }
    void OnCreateRoomFailed(ErrorCode, const std::string&) override { DropStaleObjects(); }
    void OnMasterClientSwitched(const Player& newMaster) override {
        m_lastMaster = newMaster.actorNumber;
    }

private:
    friend class NetworkView;
    struct Pending {
        int viewId = 0;
        int owner = 0;
        std::string templateName;
        std::vector<Value> data;
    };
    void Register(NetworkView& view);
    void Unregister(NetworkView& view);
    /// The configuration the NetworkView being built by a template takes in Awake.
    bool TakePending(Pending& out);
    engine::GameObject* Build(const InstantiateCall& call, int owner);
    int AllocateViewId(int owner) const;
    void DestroyLocal(NetworkView& view);
    void DestroyLocalWhere(const std::function<bool(const NetworkView&)>& pred);
    /// Out of every room for good: instantiated objects kept for a rejoin go.
    void DropStaleObjects();
    void WriteStreams();
    bool Holding() const { return m_holdForScene; }

    engine::App& m_app;
    Client& m_client;
    std::map<int, NetworkView*> m_views;
    Pending m_pending;
    bool m_holdForScene = false;
    std::deque<std::function<void()>> m_held;
    std::string m_roomName;  ///< the room the instantiated objects belong to
    int m_localActor = 0;    ///< kept while disconnected, for a rejoin
    int m_lastMaster = 0;
};

}  // namespace net
