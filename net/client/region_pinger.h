#pragma once
// Measures the round trip to every region's ping endpoint with raw UDP
// datagrams, without blocking: Start, then Poll each frame until Done.

#include <cstdint>
#include <string>
#include <vector>

namespace net {

struct Region {
    std::string code;
    std::string address;  ///< "host:port" of the region's master server
    int pingMs = -1;      ///< -1 until measured; kUnreachable when no answer came
};

inline constexpr int kUnreachable = 9999;

class RegionPinger {
public:
    RegionPinger();
    ~RegionPinger();
    RegionPinger(const RegionPinger&) = delete;
    RegionPinger& operator=(const RegionPinger&) = delete;

    /// Sends `attempts` pings to each region; answers arrive through Poll.
    void Start(std::vector<Region> regions, int64_t nowMs, int attempts = 3, int timeoutMs = 1000);
    /// Reads answers; true once every region answered every ping or time ran out.
    bool Poll(int64_t nowMs);
    bool Running() const { return m_running; }
    const std::vector<Region>& Results() const { return m_regions; }
    /// The region with the lowest ping, or nullptr when none answered.
    const Region* Best() const;

private:
    struct Pending {
        size_t region;
        uint64_t nonce;
        int64_t sentMs;
        bool answered = false;
    };
    int m_socket = -1;
    bool m_running = false;
    int64_t m_deadline = 0;
    uint64_t m_nextNonce = 1;
    std::vector<Region> m_regions;
    std::vector<Pending> m_pending;
};

}  // namespace net
