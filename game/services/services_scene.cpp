/*
 * Builds the object tree behind ads, consent and rating in one pass, and builds it only when no
 * manager exists yet. The manager and the ad supply become components of one root that outlives
 * scene loads, and both dialogs are hung under that root. The dialog builders return nothing: they
 * write the buttons and popups they make into the manager's public fields, which is how the
 * manager reaches them. Only the stars get their click listener here.
 */
#include "game/services/services_scene.h"

#include <cstdlib>
#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/services/house_ads.h"
#include "game/services/keys.h"
#include "game/services/monetization_manager.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

// The object must already carry a RectTransform, since the pointer is dereferenced without a test.
ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

// Makes a full-size dimming shade with a centred card on it and returns the shade, so switching
// that one object shows or hides the whole dialog. It starts hidden.
GameObject& Dialog(GameObject& root, const char* name, float w, float h, const char* heading) {
    GameObject& shade = ui::CreateUiObject(root.app(), name, &root);
    RT(shade).Stretch();
    shade.AddComponent<ui::Image>().color = {0, 0.01f, 0.04f, 0.6f};
    ui::Image& card = ui::MakePanel(shade, std::string(name) + " Card", {0.5f, 0.5f}, {0, 0}, {w, h});
    card.cornerRadius = 24;
    ui::Text& t = ui::MakeText(card.gameObject(), std::string(name) + " Heading", heading,
                               ui::style::kLarge, ui::TextAnchor::MiddleCenter);
    t.bold = true;
    RT(t.gameObject()).Place({0.5f, 1}, {0, -50}, {w - 40, 56});
    shade.SetActive(false);
    return shade;
}

// Relies on Dialog adding the card as the shade's first child; anything added to the shade before
// it would be returned instead.
GameObject& CardOf(GameObject& dialog) { return *dialog.children().front(); }

ui::Text& Body(GameObject& card, const char* name, const char* text, glm::vec2 pos, glm::vec2 size) {
    ui::Text& b = ui::MakeText(card, name, text, ui::style::kMedium, ui::TextAnchor::MiddleCenter);
    RT(b.gameObject()).Place({0.5f, 0.5f}, pos, size);
    return b;
}

// Returns the button it placed, so callers can make, place and store one in a single expression.
ui::Button& At(ui::Button& b, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    RT(b.gameObject()).Place(anchor, pos, size);
    return b;
}

void BuildConsentDialog(GameObject& root, MonetizationManager& mm) {
    GameObject& d = Dialog(root, "Popup_GDPR", 700, 520, "Your privacy");
    GameObject& card = CardOf(d);
    Body(card, "Popup_GDPR Text",
         "Deep Station is free because it shows ads. May our ad partners use data from this "
         "device to choose ads that suit you? Declining still lets you play; the answer "
         "stays on this device.",
         {0, 50}, {620, 170});
    // Both rows are centred on the card: centres at -135 and 135 with 240 wide buttons leave a gap
    // of 30, and the policy buttons below, at -160 and 160 and 300 wide, leave 20.
    mm.Accept = &At(ui::MakeButton(card, "Accept", "Accept", {240, 70}), {0.5f, 0}, {-135, 150},
                    {240, 70});
    mm.Decline = &At(ui::MakeButton(card, "Decline", "Decline", {240, 70}, ui::style::kTrack),
                     {0.5f, 0}, {135, 150}, {240, 70});
    const glm::vec4 linkColor{0.1f, 0.28f, 0.42f, 1};
    mm.AdvertisingPrivacyPolicyButton =
        &At(ui::MakeButton(card, "AdvertisingPrivacyPolicy", "Advertising policy", {300, 56},
                           linkColor),
            {0.5f, 0}, {-160, 56}, {300, 56});
    mm.AnalyticsPrivacyPolicyButton =
        &At(ui::MakeButton(card, "AnalyticsPrivacyPolicy", "Analytics policy", {300, 56},
                           linkColor),
            {0.5f, 0}, {160, 56}, {300, 56});
    mm.Popup_GDPR = &d;
}

void BuildRateDialog(GameObject& root, MonetizationManager& mm) {
    GameObject& d = Dialog(root, "Popup_Rate", 660, 440, "Enjoying Deep Station?");
    GameObject& card = CardOf(d);
    Body(card, "Popup_Rate Text", "Tap a star to rate the game in the store.", {0, 70},
         {600, 60});
    constexpr int kStars = 5;
    constexpr float kStep = 104;
    // The middle star has index 2, so x runs from -208 to 208 in steps of 104, leaving 16 between
    // stars 88 wide. The 2 belongs to a count of five and must change with it.
    for (int i = 0; i < kStars; ++i) {
        const std::string n = std::to_string(i + 1);
        ui::Button& star = ui::MakeButton(card, "Star " + n, "", {88, 88}, ui::style::kTrack);
        if (auto* img = star.gameObject().GetComponent<ui::Image>()) img->shape = ui::ImageShape::Circle;
        At(star, {0.5f, 0.5f}, {(static_cast<float>(i) - 2) * kStep, -30}, {88, 88});
        // The filled look: the star's children, shown for stars up to the chosen one.
        for (GameObject* c : star.gameObject().children()) c->SetActive(false);
        GameObject& fill = ui::CreateUiObject(root.app(), "Star " + n + " Filled", &star.gameObject());
        RT(fill).Stretch(8, 8, 8, 8);
        auto& img = fill.AddComponent<ui::Image>();
        img.shape = ui::ImageShape::Circle;
        img.color = ui::style::kAccent;
        // The fill and the number leave presses to the star's button beneath them.
        img.raycastTarget = false;
        fill.SetActive(false);
        // Created after the fill so that it draws over it, and hidden like the fill until the star
        // is lit.
        ui::Text& label = ui::MakeText(star.gameObject(), "Star " + n + " Number", n,
                                       ui::style::kMedium, ui::TextAnchor::MiddleCenter);
        label.raycastTarget = false;
        label.color = {0.1f, 0.1f, 0.15f, 1};
        RT(label.gameObject()).Stretch();
        label.gameObject().SetActive(false);
        MonetizationManager* m = &mm;
        // Captured by value, because the listener runs long after the loop variable is gone;
        // ratings run from 1 to 5.
        const int rate = i + 1;
        star.onClick.AddListener([m, rate] { m->RateApplication(rate); });
        // Order matters: index i holds the star for rating i + 1.
        mm.starButtons.push_back(&star);
    }
    mm.Close_Popup_Rate = &At(ui::MakeButton(card, "Close_Popup_Rate", "Not now", {220, 62},
                                             ui::style::kTrack),
                              {0.5f, 0}, {0, 60}, {220, 62});
    mm.Popup_Rate = &d;
}

// Reads the whole value as a decimal number: "3" gives 3, while "3x" stops at the x, is logged and
// gives 0. Unset or empty gives 0 silently. A number too large for long is clamped by strtol and
// then fails the range test.
int FailSetting() {
    const char* v = std::getenv("DEEPSTATION_HOUSE_ADS_FAIL");
    if (!v || !*v) return 0;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (*end != '\0' || n < -1 || n > 1000000) {
        engine::log::Error("DEEPSTATION_HOUSE_ADS_FAIL='{}' is not a count (or -1); ignored", v);
        return 0;
    }
    return static_cast<int>(n);
}

}  // namespace

MonetizationManager& BuildMonetizationServices(engine::App& app, const ServicesSetup& setup) {
    // On a later call the setup argument is ignored; the values of the first call stay in force.
    if (MonetizationManager* existing = MonetizationManager::Instance()) return *existing;
    ui::Canvas& canvas = ui::MakeCanvas(app, "Services", {1280, 720}, 50);
    GameObject& root = canvas.gameObject();
    app.DontDestroyOnLoad(root);

    // The manager starts first: the consent answer is known before the supply reports readiness.
    auto& mm = root.AddComponent<MonetizationManager>(LoadMonetizationKeys(app.resources()));
    auto& supply = root.AddComponent<HouseAdSupply>();
    // A file that cannot be read is passed over without a message, while one that does not parse
    // is logged; in both cases the supply keeps the catalogue it started with.
    if (auto text = app.resources().ReadText("data/house_ads.json")) {
        auto cat = ParseHouseAds(*text);
        if (cat)
            supply.catalogue = std::move(cat.value());
        else
            engine::log::Error("{}; no house ads this run", cat.error());
    }
    supply.failLoads = FailSetting();
    mm.consentHost = setup.httpHost;
    mm.consentPort = setup.httpPort;
    mm.consentRegion = setup.region;
    // Comes after the catalogue, the failure setting and the consent endpoint, so the manager is
    // handed a supply that is already set up.
    mm.SetAdService(&supply);
    BuildConsentDialog(root, mm);
    BuildRateDialog(root, mm);
    BuildHouseAdOverlay(root, supply);  // last: it draws over the dialogs
    return mm;
}
