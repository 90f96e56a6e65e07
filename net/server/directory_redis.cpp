// The Redis directory: one key per node, "deep-station:node:<id>", holding the
// node's record and listed rooms (the codec's binary form) with a time-to-live,
// rewritten every third of it. Readers list the keys with SCAN and fetch them
// with MGET, so a node that stops refreshing disappears on its own. Every
// command goes through hiredis' argument vectors: names and values are never
// pasted into a command line.
#include <hiredis/hiredis.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "net/protocol/codec.h"
#include "net/server/directory.h"

namespace net {
namespace {

constexpr const char* kKeyPrefix = "deep-station:node:";

const Value* Field(const Table& t, const char* key) { return t.Find(TableKey(std::string(key))); }

std::string StringField(const Table& t, const char* key) {
    const Value* v = Field(t, key);
    const std::string* s = v ? v->Get<std::string>() : nullptr;
    return s ? *s : std::string();
}

/// Owns one reply of hiredis.
struct Reply {
    // Null when the command got no reply at all; the reason is then in the context's errstr and
    // not here.
    redisReply* r = nullptr;
    explicit Reply(void* p) : r(static_cast<redisReply*>(p)) {}
    ~Reply() {
        if (r) freeReplyObject(r);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    // Covers both a lost connection (null) and an error sent by the server. Callers test r to
    // choose between the two messages.
    bool Error() const { return !r || r->type == REDIS_REPLY_ERROR; }
    std::string Text() const { return r && r->str ? std::string(r->str, r->len) : std::string(); }
};

// Two sides share this object. Callers use Publish() and View(), which touch m_self, m_hasSelf and
// m_view under m_mutex; the thread running Loop() owns the connection and does its network work
// without the lock, so a slow store does not hold callers up. A stored view is replaced as a whole
// and not changed afterwards, so a reader can keep its pointer as long as it likes.
class RedisDirectory final : public Directory {
public:
    RedisDirectory(DirectoryConfig config, std::string host, uint16_t port, std::string nodeId,
                   std::function<void(bool, const std::string&)> log)
        : m_config(std::move(config)), m_host(std::move(host)), m_port(port),
          m_key(kKeyPrefix + nodeId), m_nodeId(std::move(nodeId)), m_log(std::move(log)),
          m_view(std::make_shared<DirectoryView>()) {
        // Started in the constructor's body, once the members are initialised, because Loop() uses
        // them at once.
        m_thread = std::thread([this] { Loop(); });
    }
    ~RedisDirectory() override {
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex so that Loop() cannot miss the wake-up between testing the flag
            // and going to sleep.
            m_stop = true;
        }
        m_wake.notify_all();
        // Waits for a refresh in progress and for the final DEL.
        m_thread.join();
    }

    void Publish(DirectoryNode self) override {
        std::lock_guard lock(m_mutex);
        // The id is overwritten with the one the key is built from, so record and key agree
        // whatever the caller filled in.
        self.id = m_nodeId;
        // Only the newest state is kept; several calls between two refreshes collapse into one
        // write.
        m_self = std::move(self);
        m_hasSelf = true;
    }
    std::shared_ptr<const DirectoryView> View() const override {
        std::lock_guard lock(m_mutex);
        return m_view;
    }
    // A time-to-live of 9000 ms gives a refresh every 3000 ms, which leaves room for a late one
    // before the key expires. The floor of 100 ms keeps a tiny setting from turning the loop into
    // a busy one.
    int RefreshMs() const override { return std::max(100, m_config.ttlMs / 3); }

private:
    void Loop() {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            // Before the first Publish() there is nothing to write, so the loop does not even
            // connect.
            const bool has = m_hasSelf;
            DirectoryNode self = m_self;
            lock.unlock();
            // Must run unlocked: Refresh() and Lost() take the same non-recursive mutex to swap
            // the view.
            if (has) Refresh(self);
            lock.lock();
            // Retry an unreachable store less often than the refresh beat.
            const int waitMs = m_context ? RefreshMs() : std::max(RefreshMs(), 1000);
            // Publish() does not signal this wait, so new state goes out on the next beat. Only
            // stopping ends it early, and the predicate sends a spurious wake-up back to sleep.
            m_wake.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_stop; });
        }
        lock.unlock();
        // Leave at once rather than after the time-to-live.
        if (m_context) {
            const char* argv[] = {"DEL", m_key.c_str()};
            const size_t len[] = {3, m_key.size()};
            // The reply is only freed, not examined: if the delete fails, the key still expires by
            // itself.
            Reply r(redisCommandArgv(m_context, 2, argv, len));
            redisFree(m_context);
            m_context = nullptr;
        }
    }

    bool Connect() {
        const int timeoutMs = std::clamp(m_config.ttlMs / 3, 100, 1000);
        // The remainder goes into microseconds: 1000 ms becomes {1, 0} and 250 ms becomes {0,
        // 250000}.
        timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        m_context = redisConnectWithTimeout(m_host.c_str(), m_port, tv);
        if (!m_context || m_context->err) {
            // The message is copied into a string for the call before Lost() frees the context
            // that errstr belongs to.
            Lost(m_context ? m_context->errstr : "cannot allocate a connection");
            return false;
        }
        // Puts the same limit on later commands, so a store that stops answering ends in Lost()
        // instead of blocking the thread.
        redisSetTimeout(m_context, tv);
        if (!m_config.password.empty()) {
            const char* argv[] = {"AUTH", m_config.password.c_str()};
            const size_t len[] = {4, m_config.password.size()};
            Reply r(redisCommandArgv(m_context, 2, argv, len));
            if (r.Error()) {
                Lost(r.r ? "AUTH refused: " + r.Text() : std::string(m_context->errstr));
                return false;
            }
        }
        return true;
    }

    void Refresh(const DirectoryNode& self) {
        // A live connection is reused. After Lost() the context is null, so the next round
        // connects again.
        if (!m_context && !Connect()) return;
        const Bytes record = EncodeDirectoryNode(self);
        const std::string ttl = std::to_string(m_config.ttlMs);
        {
            // Value and expiry go in one command, so the record never sits in the store without a
            // time-to-live. The explicit lengths matter because the record is binary and may hold
            // zero bytes.
            const char* argv[] = {"SET", m_key.c_str(), reinterpret_cast<const char*>(record.data()), "PX",
                                  ttl.c_str()};
            const size_t len[] = {3, m_key.size(), record.size(), 2, ttl.size()};
            Reply r(redisCommandArgv(m_context, 5, argv, len));
            if (r.Error()) return Lost(r.r ? r.Text() : std::string(m_context->errstr));
        }
        std::vector<std::string> keys;
        std::string cursor = "0";
        const std::string pattern = std::string(kKeyPrefix) + "*";
        // A SCAN page may be empty while the cursor is not "0", so only the cursor tells that the
        // walk is complete. The cap on keys bounds the work of one refresh.
        do {
            const char* argv[] = {"SCAN", cursor.c_str(), "MATCH", pattern.c_str(), "COUNT", "200"};
            const size_t len[] = {4, cursor.size(), 5, pattern.size(), 5, 3};
            Reply r(redisCommandArgv(m_context, 6, argv, len));
            // The shape is checked before element[0] and element[1] are touched.
            if (r.Error() || r.r->type != REDIS_REPLY_ARRAY || r.r->elements != 2)
                return Lost(r.r ? "SCAN: " + r.Text() : std::string(m_context->errstr));
            cursor.assign(r.r->element[0]->str, r.r->element[0]->len);
            const redisReply* list = r.r->element[1];
            for (size_t i = 0; i < list->elements; ++i) {
                std::string k(list->element[i]->str, list->element[i]->len);
                // The view is about the other nodes, so this node's own record is left out.
                if (k != m_key) keys.push_back(std::move(k));
            }
        } while (cursor != "0" && keys.size() < 10000);
        auto view = std::make_shared<DirectoryView>();
        if (!keys.empty()) {
            // The argument list points into the strings of keys, which must not change until the
            // command has been sent.
            std::vector<const char*> argv{"MGET"};
            std::vector<size_t> len{4};
            for (const auto& k : keys) {
                argv.push_back(k.c_str());
                len.push_back(k.size());
            }
            Reply r(redisCommandArgv(m_context, int(argv.size()), argv.data(), len.data()));
            if (r.Error() || r.r->type != REDIS_REPLY_ARRAY)
                return Lost(r.r ? "MGET: " + r.Text() : std::string(m_context->errstr));
            // MGET answers in the order of its arguments, so element i belongs to keys[i].
            for (size_t i = 0; i < r.r->elements; ++i) {
                const redisReply* e = r.r->element[i];
                if (e->type != REDIS_REPLY_STRING) continue;  // expired between SCAN and MGET
                DirectoryNode node;
                std::string why;
                const auto* data = reinterpret_cast<const uint8_t*>(e->str);
                if (DecodeDirectoryNode({data, e->len}, node, why)) {
                    view->nodes.push_back(std::move(node));
                } else if (m_badKeys.insert(keys[i]).second) {
                    // insert() reports true only the first time a key is seen, so a broken record
                    // is logged once and not on each refresh.
                    m_log(true, fmt::format("room-server: directory entry '{}' ignored: {}", keys[i], why));
                }
            }
        }
        // SCAN promises no order. Sorting by id gives DirectoryLink the same winner each time when
        // two nodes hold a room of the same name.
        std::sort(view->nodes.begin(), view->nodes.end(),
                  [](const DirectoryNode& a, const DirectoryNode& b) { return a.id < b.id; });
        {
            // The lock covers just the pointer swap; the view was built outside it.
            std::lock_guard lock(m_mutex);
            m_view = std::move(view);
        }
        if (!m_reached) {
            m_reached = true;
            m_log(false, fmt::format("room-server: directory redis {}:{} reached: node '{}' listed with a "
                                     "{} ms time-to-live",
                                     m_host, m_port, m_nodeId, m_config.ttlMs));
        }
    }

    // Common end of each failed step: it drops the connection, which makes the next refresh
    // reconnect, and empties the view so that rooms and regions of nodes that can no longer be
    // seen are not offered.
    void Lost(const std::string& why) {
        if (m_context) redisFree(m_context);
        m_context = nullptr;
        {
            std::lock_guard lock(m_mutex);
            m_view = std::make_shared<DirectoryView>();
        }
        // One line per outage, not one per retry.
        if (m_reached || !m_fallbackLogged) {
            // m_reached is true when a working connection has just broken; m_fallbackLogged is
            // false only until the first such line. A store that is down from the start is
            // therefore reported once, and again only after it was reached in between.
            m_log(true, fmt::format("room-server: directory redis {}:{} unreachable ({}): running as a "
                                    "single node, retrying in the background",
                                    m_host, m_port, why));
            m_fallbackLogged = true;
        }
        m_reached = false;
    }

    const DirectoryConfig m_config;
    const std::string m_host;
    const uint16_t m_port;
    const std::string m_key, m_nodeId;
    std::function<void(bool, const std::string&)> m_log;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    DirectoryNode m_self;
    bool m_hasSelf = false;
    std::shared_ptr<const DirectoryView> m_view;
    // Directory thread only.
    redisContext* m_context = nullptr;
    bool m_reached = false, m_fallbackLogged = false;
    std::set<std::string> m_badKeys;
    std::thread m_thread;
};

}  // namespace

// The field names here are the ones DecodeDirectoryNode() looks up, so the two must change
// together.
Bytes EncodeDirectoryNode(const DirectoryNode& node) {
    Table t;
    t.Set(std::string("id"), Value(node.id));
    t.Set(std::string("host"), Value(node.host));
    t.Set(std::string("draining"), Value(node.draining));
    std::vector<Value> regions;
    for (const auto& r : node.regions)
        regions.emplace_back(Table{{std::string("code"), Value(r.code)},
                                   {std::string("port"), Value(int32_t(r.port))},
                                   {std::string("players"), Value(int32_t(r.players))}});
    t.Set(std::string("regions"), Value(std::move(regions)));
    std::vector<Value> rooms;
    for (const auto& r : node.rooms)
        rooms.emplace_back(Table{{std::string("region"), Value(r.region)},
                                 {std::string("version"), Value(r.version)},
                                 {std::string("entry"), Value(r.entry)}});
    t.Set(std::string("rooms"), Value(std::move(rooms)));
    return EncodeValue(Value(std::move(t)));
}

bool DecodeDirectoryNode(std::span<const uint8_t> data, DirectoryNode& out, std::string& why) {
    DecodeLimits limits;
    limits.maxDepth = 24;  // record -> rooms -> room -> entry -> properties -> a stored value
    limits.maxCollectionCount = 200000;
    limits.checkCustomTypes = false;  // property values are relayed, not read
    auto decoded = DecodeValue(data, limits);
    if (!decoded) {
        why = decoded.error();
        return false;
    }
    const Table* t = decoded.value().Get<Table>();
    if (!t) {
        why = "not a table";
        return false;
    }
    // Starts from a blank node so that nothing of the caller's old value survives.
    out = DirectoryNode{};
    out.id = StringField(*t, "id");
    out.host = StringField(*t, "host");
    if (const Value* d = Field(*t, "draining"); d && d->Get<bool>()) out.draining = *d->Get<bool>();
    // These two are required: the id orders the nodes and the host is needed to build an address.
    // Later flaws only drop the region or room concerned.
    if (out.id.empty() || out.host.empty()) {
        why = "no node id or host";
        return false;
    }
    if (const Value* v = Field(*t, "regions"))
        if (const auto* list = v->Get<std::vector<Value>>())
            for (const Value& e : *list) {
                const Table* r = e.Get<Table>();
                if (!r) continue;
                DirectoryRegion region;
                region.code = StringField(*r, "code");
                const Value* port = Field(*r, "port");
                const Value* players = Field(*r, "players");
                const auto p = port ? port->AsInteger() : std::nullopt;
                // A region without a code or a usable port is skipped: 0 and 70000 are both
                // refused, which makes the cast to 16 bits exact.
                if (region.code.empty() || !p || *p <= 0 || *p > 65535) continue;
                region.port = uint16_t(*p);
                // A missing or negative count becomes 0. The upper bound leaves headroom in an int
                // for the routed players that Route() adds.
                region.players = int(std::clamp<int64_t>(players ? players->AsInteger().value_or(0) : 0, 0,
                                                         1 << 30));
                out.regions.push_back(std::move(region));
            }
    if (const Value* v = Field(*t, "rooms"))
        if (const auto* list = v->Get<std::vector<Value>>())
            for (const Value& e : *list) {
                const Table* r = e.Get<Table>();
                const Value* entry = r ? Field(*r, "entry") : nullptr;
                // The lobby needs the entry table, so a room without one is left out; a missing
                // region or version merely becomes an empty string.
                if (!entry || !entry->Get<Table>()) continue;
                out.rooms.push_back({StringField(*r, "region"), StringField(*r, "version"), *entry->Get<Table>()});
            }
    return true;
}

bool ParseDirectoryAddress(const std::string& text, std::string& host, uint16_t& port) {
    std::string rest = text;
    if (rest.rfind("redis://", 0) == 0) rest = rest.substr(8);
    const auto colon = rest.rfind(':');
    // Refuses a text without a colon, with nothing before it or with nothing after it.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= rest.size()) return false;
    // Written before the port is checked, so host may have changed even when the answer is false;
    // port is set only on success.
    host = rest.substr(0, colon);
    const std::string digits = rest.substr(colon + 1);
    // At most five digits and no sign, so stoi below can neither throw nor see a negative number.
    if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int p = std::stoi(digits);
    if (p <= 0 || p > 65535) return false;
    if (host.find_first_of("/@ ") != std::string::npos) return false;
    port = uint16_t(p);
    return true;
}

// Returns null when the address does not parse, so the caller must check. The log callback is
// called on the directory's own thread and has to cope with that.
std::unique_ptr<Directory> MakeRedisDirectory(DirectoryConfig config, std::string nodeId,
                                              std::function<void(bool, const std::string&)> log) {
    std::string host;
    uint16_t port = 0;
    if (!ParseDirectoryAddress(config.address, host, port)) return nullptr;
    return std::make_unique<RedisDirectory>(std::move(config), std::move(host), port, std::move(nodeId),
                                            std::move(log));
}

}  // namespace net
