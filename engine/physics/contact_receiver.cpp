#include "engine/physics/contact_receiver.h"

#include <atomic>

namespace engine {
namespace {
// Apps may live on several threads; the count is only a hint to skip work.
std::atomic<int> g_liveReceivers{0};
}  // namespace

ContactReceiver::ContactReceiver() { ++g_liveReceivers; }
ContactReceiver::~ContactReceiver() { --g_liveReceivers; }
int ContactReceiver::liveCount() { return g_liveReceivers; }

}  // namespace engine
