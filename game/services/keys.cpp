/*
 * Collects the deployment's service identifiers and addresses, checking the form of each before it
 * is accepted. One table, Rules, ties a JSON key, an environment variable and a member of
 * MonetizationKeys to a check; KeySources exposes the sources and ParseMonetizationKeys walks the
 * table to fill the struct. LoadMonetizationKeys supplies the file text and the process
 * environment. A rejected or missing value leaves its member empty, so code that uses a member has
 * to allow for that.
 */
#include "game/services/keys.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace {

using Check = std::function<bool(const std::string&)>;

// Builds a check for an exact length in which ok accepts each character; the loop reads unsigned
// char because the ctype functions don't take negative char values.
Check Chars(size_t length, int (*ok)(int)) {
    return [length, ok](const std::string& v) {
        if (v.size() != length) return false;
        for (unsigned char c : v)
            if (!ok(c)) return false;
        return true;
    };
}
int LowerHex(int c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); }
int Word(int c) { return std::isalnum(c) || c == '_'; }
int Digit(int c) { return std::isdigit(c); }
int UpperOrDigit(int c) { return std::isdigit(c) || (c >= 'A' && c <= 'Z'); }
int IdChar(int c) { return std::isalnum(c) || c == '.' || c == '_'; }
// Tests only the scheme and the characters: a space, control character or DEL anywhere rejects the
// value, while bytes above 127 pass.
bool HttpAddress(const std::string& v) {
    if (v.rfind("https://", 0) != 0 && v.rfind("http://", 0) != 0) return false;
    for (unsigned char c : v)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

struct Rule {
    KeySource source;
    Check check;
};

// Built once, on first use. A new key needs its member in MonetizationKeys and one entry here;
// parsing and KeySources then pick it up.
const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = {
        {{"second_network_app_key", "DEEPSTATION_SECOND_NETWORK_APP_KEY",
          &MonetizationKeys::SecondNetworkAppKey},
         Chars(9, LowerHex)},
        {{"mediation_sdk_key", "DEEPSTATION_MEDIATION_SDK_KEY", &MonetizationKeys::MediationSdkKey},
         Chars(86, Word)},
        {{"interstitial_unit_id", "DEEPSTATION_INTERSTITIAL_UNIT_ID",
          &MonetizationKeys::InterstitialUnitId},
         Chars(16, LowerHex)},
        {{"rewarded_unit_id", "DEEPSTATION_REWARDED_UNIT_ID", &MonetizationKeys::RewardedUnitId},
         Chars(16, LowerHex)},
        {{"tracker_sdk_key", "DEEPSTATION_TRACKER_SDK_KEY", &MonetizationKeys::TrackerSdkKey},
         Chars(20, Digit)},
        {{"attribution_api_key", "DEEPSTATION_ATTRIBUTION_API_KEY",
          &MonetizationKeys::AttributionApiKey},
         Chars(32, UpperOrDigit)},
        {{"application_id", "DEEPSTATION_APPLICATION_ID", &MonetizationKeys::ApplicationId},
         [](const std::string& v) {
             if (v.empty() || v.size() > 150) return false;
             for (unsigned char c : v)
                 if (!IdChar(c)) return false;
             return true;
         }},
        {{"store_host", "DEEPSTATION_STORE_HOST", &MonetizationKeys::StoreHost}, HttpAddress},
        {{"advertising_privacy_policy_url", "DEEPSTATION_ADVERTISING_PRIVACY_URL",
          &MonetizationKeys::AdvertisingPrivacyPolicyUrl},
         HttpAddress},
        {{"analytics_privacy_policy_url", "DEEPSTATION_ANALYTICS_PRIVACY_URL",
          &MonetizationKeys::AnalyticsPrivacyPolicyUrl},
         HttpAddress},
    };
    return rules;
}

const char* ProcessEnv(const char* name) { return std::getenv(name); }

}  // namespace

std::string MonetizationKeys::StorePage() const {
    if (StoreHost.empty() || ApplicationId.empty()) return {};
    // Trailing slashes are dropped because the path added below begins with one.
    std::string host = StoreHost;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + "/store/apps/details?id=" + ApplicationId;
}

const std::vector<KeySource>& KeySources() {
    static const std::vector<KeySource> out = [] {
        std::vector<KeySource> v;
        for (const Rule& r : Rules()) v.push_back(r.source);
        return v;
    }();
    return out;
}

MonetizationKeys ParseMonetizationKeys(std::string_view text, const char* (*getenv)(const char*)) {
    MonetizationKeys keys;
    // Starts as an empty object so that the lookups below work without a file or after a broken
    // one; the environment can still set values.
    nlohmann::json doc = nlohmann::json::object();
    if (!text.empty()) {
        doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            engine::log::Error("service keys: the settings file is not a JSON object; none set");
            doc = nlohmann::json::object();
        }
    }
    for (const Rule& r : Rules()) {
        std::string value;
        std::string from = "settings file";
        if (auto it = doc.find(std::string(r.source.json)); it != doc.end() && it->is_string())
            value = it->get<std::string>();
        if (getenv) {
            // A variable that exists replaces the file's value even when it is empty, which leaves
            // the key unset. If the variable's value fails its check, the file's value is not
            // tried again.
            if (const char* env = getenv(std::string(r.source.env).c_str())) {
                value = env;
                from = std::string(r.source.env);
            }
        }
        if (value.empty()) continue;  // not set in this deployment
        if (!r.check(value)) {
            engine::log::Error("service keys: {} from the {} has the wrong form; left unset",
                               r.source.json, from);
            continue;
        }
        keys.*(r.source.field) = value;
    }
    return keys;
}

MonetizationKeys LoadMonetizationKeys(const engine::Resources& resources) {
    constexpr std::string_view kFile = "deploy/services.json";
    std::string text;
    // A file that is absent or can't be read leaves text empty, which the parser takes as no
    // settings.
    if (resources.Exists(kFile)) {
        if (auto t = resources.ReadText(kFile)) text = std::move(*t);
    } else {
        engine::log::Warn("service keys: no {}; only the environment sets them", kFile);
    }
    return ParseMonetizationKeys(text, ProcessEnv);
}

std::string MaskSecret(std::string_view secret) {
    // Up to four characters become as many stars, as the tail would show all of them: "abc" gives
    // "***", while "abcdefgh" gives "...efgh".
    if (secret.size() <= 4) return std::string(secret.size(), '*');
    return "..." + std::string(secret.substr(secret.size() - 4));
}
