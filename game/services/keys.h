#pragma once
// `keys`: the deployment identifiers of the outside services and the
// addresses the service dialogs open. The values come from the deployment
// settings file (assets/deploy/services.json) and the environment, never
// from code; a value of the wrong form is logged and left unset.

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

struct MonetizationKeys {
    std::string SecondNetworkAppKey;  ///< 9 lowercase hexadecimal; not used by the game
    std::string MediationSdkKey;      ///< 86 letters, digits, underscore
    std::string InterstitialUnitId;   ///< 16 lowercase hexadecimal
    std::string RewardedUnitId;       ///< not set in this deployment
    std::string TrackerSdkKey;        ///< 20 decimal digits; not used by the game
    std::string AttributionApiKey;    ///< 32 uppercase letters and digits
    std::string ApplicationId;        ///< the store's identifier of the app
    std::string StoreHost;            ///< scheme and host of the app store
    std::string AdvertisingPrivacyPolicyUrl;
    std::string AnalyticsPrivacyPolicyUrl;

    /// The store's details page: host + "/store/apps/details?id=" + application id; empty when
    /// either is unset.
    std::string StorePage() const;
};

/// Where each value may come from: its JSON key in the settings file and its environment
/// variable (which wins).
struct KeySource {
    std::string_view json;
    std::string_view env;
    std::string MonetizationKeys::*field;
};
const std::vector<KeySource>& KeySources();

/// Reads `text` (the settings file; may be empty) and then the environment through `getenv`.
/// Every rejected value is logged by name, never by value.
MonetizationKeys ParseMonetizationKeys(std::string_view text,
                                       const char* (*getenv)(const char*) = nullptr);
/// The settings file of the App's assets plus the process environment.
MonetizationKeys LoadMonetizationKeys(const engine::Resources& resources);

/// Shortened form of a secret for the log: its last four characters.
std::string MaskSecret(std::string_view secret);
