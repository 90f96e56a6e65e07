#pragma once
// The game's own ad supply: house ads from assets/data/house_ads.json, loaded
// after a delay like a network fill and shown as a full-screen overlay with
// a close button and a link. It can be told to fail loads, which exercises
// the manager's retry chain. It reports readiness as soon as it starts: it
// needs no outside initialisation.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/result.h"
#include "game/services/monetization_manager.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
class Image;
}  // namespace ui
}  // namespace engine

struct HouseAd {
    std::string title;
    std::string text;
    glm::vec4 color{0.1f, 0.3f, 0.45f, 1};
    std::string link;
};

struct HouseAdCatalogue {
    float loadSeconds = 1.5f;
    std::vector<HouseAd> ads;
};

/// Parses the house-ad file; entries without a title or with a link that is not http(s) are
/// dropped with a logged reason, a broken file is an error.
engine::Result<HouseAdCatalogue> ParseHouseAds(const std::string& text);

class HouseAdSupply : public engine::Component, public AdService {
public:
    HouseAdCatalogue catalogue;
    /// The next this many loads fail ("no fill"); -1: every load fails.
    int failLoads = 0;

    /// The overlay, built by BuildHouseAdOverlay.
    engine::GameObject* overlay = nullptr;
    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* bodyText = nullptr;
    engine::ui::Image* card = nullptr;

    bool IsInterstitialReady(std::string_view unitId) override;
    void ShowInterstitial(std::string_view unitId) override;
    void LoadInterstitial(std::string_view unitId) override;
    bool IsRewardedReady(std::string_view unitId) override;
    void ShowRewarded(std::string_view unitId) override;
    void LoadRewarded(std::string_view unitId) override;

    /// The overlay's buttons.
    void Close();
    void OpenLink();
    bool showing() const { return m_showing != Slot::None; }
    const HouseAd* current() const { return m_current; }

    void Start() override;

private:
    enum class Slot { None, Interstitial, Rewarded };
    void Load(Slot slot, std::string_view unitId);
    void Show(Slot slot);
    const HouseAd* NextAd();
    bool m_interstitialReady = false;
    bool m_rewardedReady = false;
    bool m_interstitialLoading = false;
    bool m_rewardedLoading = false;
    Slot m_showing = Slot::None;
    const HouseAd* m_current = nullptr;
    size_t m_next = 0;
};

/// The overlay on `canvasRoot`, hidden; wires its close and link buttons to `supply`.
void BuildHouseAdOverlay(engine::GameObject& canvasRoot, HouseAdSupply& supply);
