/*
 * Parses a catalogue of house ads and plays them through the AdService events. Load starts a
 * delayed fill that marks a slot ready, Show spends that readiness and puts the next catalogue
 * entry on the overlay, and Close hides it and raises the closing events. Interstitial and
 * rewarded slots have separate loading and ready flags but share one overlay and one rotation
 * through the catalogue. The overlay pointer must be set, as BuildHouseAdOverlay does, before an
 * ad can be shown.
 */
#include "game/services/house_ads.h"

#include <nlohmann/json.hpp>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/shell.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

using engine::GameObject;
namespace ui = engine::ui;

engine::Result<HouseAdCatalogue> ParseHouseAds(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return engine::Error{"house ads: not a JSON object"};
    HouseAdCatalogue out;
    // Without this key the default of 1.5 seconds stays; a wrong type or a value outside 0 to 60
    // rejects the whole file, not just the key.
    if (auto it = doc.find("load_seconds"); it != doc.end()) {
        if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 60)
            return engine::Error{"house ads: load_seconds must be a number of 0..60"};
        out.loadSeconds = it->get<float>();
    }
    auto ads = doc.find("ads");
    if (ads == doc.end() || !ads->is_array()) return engine::Error{"house ads: no \"ads\" array"};
    for (size_t i = 0; i < ads->size(); ++i) {
        const nlohmann::json& a = (*ads)[i];
        HouseAd ad;
        if (!a.is_object() || !a.contains("title") || !a["title"].is_string() ||
            a["title"].get<std::string>().empty()) {
            engine::log::Error("house ads: entry {} has no title; skipped", i);
            continue;
        }
        ad.title = a["title"].get<std::string>();
        if (a.contains("text") && a["text"].is_string()) ad.text = a["text"].get<std::string>();
        if (a.contains("link") && a["link"].is_string()) ad.link = a["link"].get<std::string>();
        // An empty link is allowed and gives an ad that opens nothing; a link of another scheme
        // drops the whole entry.
        if (!ad.link.empty() && !engine::IsOpenableUrl(ad.link)) {
            engine::log::Error("house ads: entry '{}' has a link that is not http(s); skipped",
                               ad.title);
            continue;
        }
        if (a.contains("color")) {
            const nlohmann::json& c = a["color"];
            bool ok = c.is_array() && c.size() == 3;
            // The loop condition tests ok first, so c is indexed only when it is an array of
            // three. An array such as [0.2, 2, 0] fails at the 2 and keeps the default color.
            for (size_t k = 0; ok && k < 3; ++k)
                ok = c[k].is_number() && c[k].get<double>() >= 0 && c[k].get<double>() <= 1;
            if (ok)
                ad.color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1};
            else
                engine::log::Error("house ads: entry '{}' has a bad color; default used", ad.title);
        }
        out.ads.push_back(std::move(ad));
    }
    if (out.ads.empty()) return engine::Error{"house ads: no usable entry"};
    return out;
}

void HouseAdSupply::Start() {
    // Nothing to set up: the supply is ready as soon as the scene runs.
    initialized.Invoke();
}

// Goes round the catalogue: with three ads the counter values 0, 1, 2, 3 pick entries 0, 1, 2, 0.
// The result points into catalogue.ads, so changing that vector while an ad is current can leave
// m_current dangling.
const HouseAd* HouseAdSupply::NextAd() {
    if (catalogue.ads.empty()) return nullptr;
    const HouseAd* ad = &catalogue.ads[m_next % catalogue.ads.size()];
    ++m_next;
    return ad;
}

void HouseAdSupply::Load(Slot slot, std::string_view unitId) {
    bool& loading = slot == Slot::Interstitial ? m_interstitialLoading : m_rewardedLoading;
    bool& ready = slot == Slot::Interstitial ? m_interstitialReady : m_rewardedReady;
    Events& events = slot == Slot::Interstitial ? interstitial : rewarded;
    // A second request during a load, or with an ad already waiting, is dropped without an event.
    if (loading || ready) return;
    if (unitId.empty()) {
        events.loadFailed.Invoke("no ad unit set");
        return;
    }
    loading = true;
    // The captured references name members of this object, not locals of Load, so they outlast
    // this call.
    Invoke(catalogue.loadSeconds, [this, &loading, &ready, &events] {
        // Cleared before the events go out, so a listener that asks for another load is not turned
        // away as still loading.
        loading = false;
        if (failLoads != 0 || catalogue.ads.empty()) {
            // A positive count runs down by one per failed load; a negative one is left alone and
            // fails each load.
            if (failLoads > 0) --failLoads;
            events.loadFailed.Invoke(catalogue.ads.empty() ? "no house ads" : "no fill");
            return;
        }
        ready = true;
        events.loaded.Invoke();
    }, true);
}

bool HouseAdSupply::IsInterstitialReady(std::string_view) { return m_interstitialReady; }
bool HouseAdSupply::IsRewardedReady(std::string_view) { return m_rewardedReady; }
void HouseAdSupply::LoadInterstitial(std::string_view unitId) { Load(Slot::Interstitial, unitId); }
void HouseAdSupply::LoadRewarded(std::string_view unitId) { Load(Slot::Rewarded, unitId); }
void HouseAdSupply::ShowInterstitial(std::string_view) { Show(Slot::Interstitial); }
void HouseAdSupply::ShowRewarded(std::string_view) { Show(Slot::Rewarded); }

void HouseAdSupply::Show(Slot slot) {
    bool& ready = slot == Slot::Interstitial ? m_interstitialReady : m_rewardedReady;
    Events& events = slot == Slot::Interstitial ? interstitial : rewarded;
    if (!ready) return;
    // A refused ad stays ready for a later try, since ready is cleared only below this check.
    if (m_showing != Slot::None || !overlay) {
        events.displayFailed.Invoke(overlay ? "another ad is on screen" : "no overlay");
        return;
    }
    ready = false;
    m_current = NextAd();
    m_showing = slot;
    if (titleText) titleText->text = m_current->title;
    if (bodyText) bodyText->text = m_current->text;
    if (card) card->color = m_current->color;
    overlay->SetActive(true);
    events.displayed.Invoke();
}

void HouseAdSupply::Close() {
    if (m_showing == Slot::None) return;
    Events& events = m_showing == Slot::Interstitial ? interstitial : rewarded;
    const Slot was = m_showing;
    // Cleared before the events, so a listener can show the next ad without being refused because
    // this one is on screen.
    m_showing = Slot::None;
    if (overlay) overlay->SetActive(false);
    // For a rewarded ad, closing is what earns the reward, and both reward events come before
    // hidden.
    if (was == Slot::Rewarded) {
        rewarded.revenuePaid.Invoke();
        rewarded.rewardReceived.Invoke();
    }
    events.hidden.Invoke();
}

void HouseAdSupply::OpenLink() {
    // m_current keeps pointing at the last ad after Close, so m_showing is what tells whether a
    // click belongs to a visible ad.
    if (m_showing == Slot::None || !m_current) return;
    Events& events = m_showing == Slot::Interstitial ? interstitial : rewarded;
    events.clicked.Invoke();
    if (!m_current->link.empty()) engine::Shell::Of(app()).OpenUrl(m_current->link);
}

void BuildHouseAdOverlay(GameObject& canvasRoot, HouseAdSupply& supply) {
    engine::App& app = supply.app();
    GameObject& o = ui::CreateUiObject(app, "HouseAd", &canvasRoot);
    o.GetComponent<ui::RectTransform>()->Stretch();
    auto& shade = o.AddComponent<ui::Image>();
    shade.color = {0.0f, 0.02f, 0.05f, 0.94f};  // full screen: it takes every touch

    ui::Image& card = ui::MakePanel(o, "HouseAd Card", {0.5f, 0.5f}, {0, 10}, {640, 520});
    card.cornerRadius = 28;
    ui::Text& tag = ui::MakeText(card.gameObject(), "HouseAd Tag", "AD", ui::style::kSmall,
                                 ui::TextAnchor::MiddleLeft);
    tag.color = {1, 1, 1, 0.7f};
    tag.gameObject().GetComponent<ui::RectTransform>()->Place({0, 1}, {50, -34}, {60, 30});
    ui::Text& title = ui::MakeText(card.gameObject(), "HouseAd Title", "", 40,
                                   ui::TextAnchor::MiddleCenter);
    title.bold = true;
    title.outline = true;
    title.gameObject().GetComponent<ui::RectTransform>()->Place({0.5f, 1}, {0, -120}, {580, 90});
    ui::Text& body = ui::MakeText(card.gameObject(), "HouseAd Text", "", ui::style::kMedium,
                                  ui::TextAnchor::MiddleCenter);
    body.gameObject().GetComponent<ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {560, 140});
    ui::Button& go = ui::MakeButton(card.gameObject(), "HouseAd Link", "Learn more", {300, 72},
                                    ui::style::kAccent);
    go.gameObject().GetComponent<ui::RectTransform>()->Place({0.5f, 0}, {0, 70}, {300, 72});
    // Both button listeners hold supply by reference, so it must outlive the buttons.
    go.onClick.AddListener([&supply] { supply.OpenLink(); });

    ui::Button& close = ui::MakeButton(o, "HouseAd Close", "X", {72, 72}, ui::style::kTrack);
    close.gameObject().GetComponent<ui::RectTransform>()->Place({1, 1}, {-60, -60}, {72, 72});
    close.onClick.AddListener([&supply] { supply.Close(); });

    supply.overlay = &o;
    supply.titleText = &title;
    supply.bodyText = &body;
    supply.card = &card;
    o.SetActive(false);
}
