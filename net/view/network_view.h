#pragma once
// The networked identity of a scene object: its view id, the actor that owns
// it, whether this client controls it, the components whose state streams to
// the other members, and RPCs by method name on the object.
//
// View ids are owner * 1000 + n (n in 1..999): player objects use their
// owner's actor number, room objects and scene views owner 0. Every client
// therefore agrees on an object's id and on who may drive it.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "net/protocol/codes.h"
#include "net/protocol/value.h"
#include "net/view/stream_io.h"

namespace net {

class ViewSystem;
class NetworkView;

/// Who sent an RPC that is being handled, and on which view.
struct RpcInfo {
    int sender = 0;  ///< actor number stamped by the server (the local actor for local runs)
    NetworkView* view = nullptr;
};

/// The arguments of an RPC as handed to the object's components by SendMessage.
using RpcArgs = std::vector<Value>;

/// When a stream state was written and by whom.
struct StreamInfo {
    int sender = 0;
    int64_t serverTimeMs = 0;  ///< the writer's server clock when it wrote the state
    uint16_t stamp = 0;        ///< the same time as it travelled (10 ms units, wrapping)
};

/// A component whose state the view streams: written on the controlling
/// client, read on every other one. Writer and reader must agree on the layout.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    virtual void OnWriteStream(StreamWriter& out) = 0;
    /// Answer false when the data does not decode; the rest of the state is dropped.
    virtual bool OnReadStream(StreamReader& in, const StreamInfo& info) = 0;
};

class NetworkView final : public engine::Component {
public:
    static constexpr int kIdsPerActor = 1000;
    /// Owner of a view id (0 for room objects and scene views).
    static int OwnerOf(int viewId) { return viewId / kIdsPerActor; }

    void Awake() override;
    void OnDestroy() override;

    int ViewId() const { return m_viewId; }
    /// The owner's actor number; 0 for a room object or scene view.
    int OwnerActor() const { return m_owner; }
    bool IsRoomObject() const { return m_owner == 0; }
    /// A view placed by scene code (not instantiated over the network).
    bool IsSceneView() const { return m_sceneView; }
    /// The actor that drives this object: its owner while the owner holds a
    /// seat in the room; the master client for room objects, scene views and
    /// objects whose owner left for good.
    int ControllerActor() const;
    /// This client drives the object: it writes the stream and runs the logic.
    bool IsMine() const;
    /// The owner holds an inactive seat (dropped, may come back).
    bool IsOwnerInactive() const;
    const std::string& TemplateName() const { return m_template; }
    const std::vector<Value>& InstantiationData() const { return m_data; }

    /// Gives a scene object its fixed view id (1..999, the same on every client).
    /// Call right after adding the component.
    void SetSceneViewId(int viewId);

    // Streams.
    /// Adds a component to the stream, in the order of the calls (the same on every client).
    void Observe(StreamObserver& observer);
    void StopObserving(StreamObserver& observer);
    const std::vector<StreamObserver*>& Observed() const { return m_observed; }
    /// States per second written by the controlling client (default 10).
    void SetSendRate(float perSecond);
    float SendRate() const { return m_sendRate; }
    /// An unchanged state is sent again this often, so that lost packets heal.
    float refreshSeconds = 1.0f;

    // RPCs.
    /// Calls `method` on this object on the target set. For All and AllBuffered
    /// this client's copy runs at once, inside the call.
    bool Rpc(const std::string& method, RpcTarget target, std::vector<Value> args = {});

    /// Registers a typed RPC method: the arriving arguments must be exactly the
    /// types A... (count and wire type), else the call is logged and dropped.
    template <class... A, class F>
    void RegisterRpc(std::string method, F&& fn);
    /// Replaces the default delivery of RPCs without a typed method, which is
    /// gameObject().SendMessage(method, std::any(RpcArgs)). Answer whether the
    /// call was handled (an unhandled one is logged).
    using RpcHook =
        std::function<bool(const std::string& method, const RpcArgs& args, const RpcInfo& info)>;
    void SetRpcHook(RpcHook hook) { m_hook = std::move(hook); }
    /// The RPC being delivered right now (for receivers that check the sender).
    const RpcInfo* CurrentRpc() const { return m_current; }

    /// Delivers an arriving (or local) call. Used by the view system.
    void DeliverRpc(const std::string& method, const RpcArgs& args, int sender);

private:
    friend class ViewSystem;
    using TypedRpc = std::function<bool(const RpcArgs&, const RpcInfo&)>;
    void Configure(int viewId, int owner, std::string templateName, std::vector<Value> data,
                   bool scene);

    ViewSystem* m_system = nullptr;
    int m_viewId = 0;
    int m_owner = 0;
    bool m_sceneView = false;
    bool m_registered = false;
    std::string m_template;
    std::vector<Value> m_data;
    std::vector<StreamObserver*> m_observed;
    float m_sendRate = 10.0f;
    std::map<std::string, TypedRpc, std::less<>> m_rpcs;
    RpcHook m_hook;
    const RpcInfo* m_current = nullptr;

    // Stream bookkeeping of the view system.
    int64_t m_lastSlot = -1;
    Bytes m_lastSent;
    int64_t m_lastSentMs = 0;
    int m_repeats = 0;
    bool m_hasStamp = false;
    uint16_t m_lastStamp = 0;
};

namespace detail {
template <class... A, class F, size_t... I>
bool CallTypedRpc(F& fn, const RpcArgs& args, const RpcInfo& info, std::index_sequence<I...>) {
    std::tuple<const A*...> p{args[I].template Get<A>()...};
    if (!((std::get<I>(p) != nullptr) && ...)) return false;
    fn(info, *std::get<I>(p)...);
    return true;
}
}  // namespace detail

template <class... A, class F>
void NetworkView::RegisterRpc(std::string method, F&& fn) {
    std::string label = method;
    m_rpcs[std::move(method)] = [fn = std::forward<F>(fn), label](const RpcArgs& args,
                                                                  const RpcInfo& info) mutable {
        if (args.size() != sizeof...(A)) {
            engine::log::Error("RPC '{}' takes {} arguments, got {}; dropped", label, sizeof...(A),
                               args.size());
            return false;
        }
        if (!detail::CallTypedRpc<A...>(fn, args, info, std::index_sequence_for<A...>{})) {
            engine::log::Error("RPC '{}' got arguments of the wrong types; dropped", label);
            return false;
        }
        return true;
    };
}

}  // namespace net
