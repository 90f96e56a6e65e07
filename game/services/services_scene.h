#pragma once
// The process-wide service objects the first menu creates: the monetization
// manager with its house-ad supply, its consent and rating dialogs and the ad
// overlay, on a canvas of their own above every scene.

#include <cstdint>
#include <string>

namespace engine {
class App;
}
class MonetizationManager;

struct ServicesSetup {
    /// Our server's HTTP endpoints (the consent-region check); empty host: none.
    std::string httpHost;
    std::uint16_t httpPort = 0;
    /// The region the player plays in (the stored choice), passed to the region check.
    std::string region;
};

/// Creates the services once per run; a later call returns the existing manager.
MonetizationManager& BuildMonetizationServices(engine::App& app, const ServicesSetup& setup);
