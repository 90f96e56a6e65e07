/*
 * Scans the regions for the lowest measured ping; the strict comparison keeps the earlier one on a
 * tie.
 */
#include "net/client/region_pinger.h"

namespace net {

const Region* RegionPinger::Best() const {
    const Region* best = nullptr;
    for (const auto& r : m_regions)
        if (r.pingMs >= 0 && r.pingMs < kUnreachable && (!best || r.pingMs < best->pingMs))
            best = &r;
    return best;
}

}  // namespace net
