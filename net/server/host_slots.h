#pragma once
// Keeps an ENet host's peer walk bounded by the connections it holds rather
// than by the slots it was created with. ENet visits every slot below
// `peerCount` on each service call (twice) and on each flush, and assigns a
// new connection the lowest free slot; so a host is created with its full
// capacity and `peerCount` is kept to the used slots plus headroom: raised at
// once when connections crowd the window, lowered only past trailing slots
// that are free. A datagram for a slot past the window names a free slot
// anyway, which ENet ignores just as it does inside the window.

#include <cstddef>

typedef struct _ENetHost ENetHost;

namespace net {

class HostSlots {
public:
    HostSlots() = default;
    /// A connect that finds no free slot in the window is dropped and the
    /// client retries after its round-trip time-out (half a second and more):
    /// the window keeps room for a join storm of this many at once (the
    /// room_join_storm bench: 1,000 joins stall past 256 free slots).
    static constexpr size_t kDefaultMinFree = 1024;

    /// Takes the capacity `host` was created with and narrows its window.
    explicit HostSlots(ENetHost* host, size_t minFree = kDefaultMinFree);

    /// After each service round: widens the window when its top slots are
    /// taken or the connected peers come near its end. Costs a few slot reads.
    void Grow();
    /// Now and then: narrows the window past free trailing slots.
    void Fit();
    /// Gives the host its full capacity back (before it is destroyed).
    void Restore();

    size_t Window() const;
    size_t Capacity() const { return m_capacity; }

    /// Free slots kept above the highest used one.
    size_t Headroom(size_t used) const;

private:
    ENetHost* m_host = nullptr;
    size_t m_capacity = 0;
    size_t m_minFree = kDefaultMinFree;
};

}  // namespace net
