/*
 * Assembles widgets as small trees of objects, adding graphics first and then the control
 * component that points at them. Each builder creates its root under the given parent, except
 * MakeCanvas, which makes an object without one. The control holds plain pointers to graphics and
 * rects in its own tree, so those parts must stay alive as long as the control uses them. Pointer
 * input is steered by raycastTarget: invisible or background images take the press, while
 * decorative parts on top are switched off.
 */
#include "engine/ui/factory.h"

#include "engine/core/app.h"

namespace engine::ui {
namespace {
// Dereferences without a check, so the object must already have a RectTransform.
RectTransform& RT(GameObject& o) { return *o.GetComponent<RectTransform>(); }
}  // namespace

Canvas& MakeCanvas(App& app, std::string name, glm::vec2 ref, int sortingOrder) {
    GameObject& o = app.CreateObject(std::move(name));
    o.AddComponent<RectTransform>();
    auto& c = o.AddComponent<Canvas>();
    c.referenceResolution = ref;
    c.sortingOrder = sortingOrder;
    return c;
}

Image& MakePanel(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size) {
    GameObject& o = CreateUiObject(parent.app(), std::move(name), &parent);
    RT(o).Place(anchor, pos, size);
    auto& img = o.AddComponent<Image>();
    img.shape = ImageShape::Rounded;
    img.cornerRadius = 18;
    img.color = style::kPanel;
    return img;
}

std::vector<unsigned>& IconCodepoints() {
    // One list shared by the whole program, created on the first call. Callers get a reference and
    // add to it directly.
    static std::vector<unsigned> codepoints;
    return codepoints;
}

// The ranges follow UTF-8: 7, 11, 16 or 21 payload bits in one to four bytes. The first byte
// carries the length marker and the top bits, and each later byte is 0x80 plus six bits. For
// example, 0xE9 gives C3 A9, and 0xE88A gives EE A2 8A.
std::string Utf8(unsigned c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

Text& MakeText(GameObject& parent, std::string name, std::string text, float size,
               TextAnchor align) {
    GameObject& o = CreateUiObject(parent.app(), std::move(name), &parent);
    // The box is half as tall again as the font size, so size 24 gives a height of 36. Callers
    // that need another layout override it afterwards, as the builders below do with Stretch.
    RT(o).sizeDelta = {300, size * 1.5f};
    auto& t = o.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = align;
    t.color = style::kText;
    return t;
}

Button& MakeButton(GameObject& parent, std::string name, std::string label, glm::vec2 size,
                   glm::vec4 color) {
    GameObject& o = CreateUiObject(parent.app(), std::move(name), &parent);
    RT(o).sizeDelta = size;
    auto& img = o.AddComponent<Image>();
    img.shape = ImageShape::Rounded;
    // Scales with the shorter side, so the corners keep their look at any size: 200 by 64 gives a
    // radius of 19.2.
    img.cornerRadius = std::min(size.x, size.y) * 0.3f;
    img.color = color;
    auto& b = o.AddComponent<Button>();
    b.targetGraphic = &img;
    // An empty label creates no text object, which leaves room for a caller to add its own
    // content.
    if (!label.empty()) {
        // Text turns raycastTarget off in its constructor, so the label does not take presses away
        // from the button's image.
        Text& t = MakeText(o, "Label", std::move(label), style::kMedium, TextAnchor::MiddleCenter);
        t.bold = true;
        RT(t.gameObject()).Stretch(8, 8, 0, 0);
    }
    return b;
}

Toggle& MakeToggle(GameObject& parent, std::string name, std::string label, bool on) {
    GameObject& o = CreateUiObject(parent.app(), std::move(name), &parent);
    RT(o).sizeDelta = {300, 48};
    auto& hit = o.AddComponent<Image>();
    hit.color = glm::vec4(1, 1, 1, 0);  // the whole row takes the press
    GameObject& box = CreateUiObject(parent.app(), "Box", &o);
    // The box sits at the left edge of the row, centred vertically, because anchor and pivot are
    // both {0, 0.5}.
    RT(box).Place({0, 0.5f}, {0, 0}, {40, 40}, {0, 0.5f});
    auto& boxImg = box.AddComponent<Image>();
    boxImg.shape = ImageShape::Rounded;
    boxImg.cornerRadius = 8;
    boxImg.color = style::kTrack;
    GameObject& check = CreateUiObject(parent.app(), "Checkmark", &box);
    RT(check).Stretch(8, 8, 8, 8);
    auto& checkImg = check.AddComponent<Image>();
    checkImg.shape = ImageShape::Rounded;
    checkImg.cornerRadius = 5;
    checkImg.color = style::kAccent;
    // The mark lies over the box, so it must not take the pointer input itself.
    checkImg.raycastTarget = false;
    Text& t = MakeText(o, "Label", std::move(label), style::kSmall);
    // The inset of 52 clears the 40 wide box and leaves a gap of 12.
    RT(t.gameObject()).Stretch(52, 0, 0, 0);
    auto& tg = o.AddComponent<Toggle>();
    // Press tints go to the box, while the checkmark is the part that stands for the on state.
    tg.targetGraphic = &boxImg;
    tg.graphic = &checkImg;
    tg.SetIsOnWithoutNotify(on);
    return tg;
}

Slider& MakeSlider(GameObject& parent, std::string name, float minValue, float maxValue,
                   float value) {
    GameObject& o = CreateUiObject(parent.app(), std::move(name), &parent);
    RT(o).sizeDelta = {300, 40};
    auto& hit = o.AddComponent<Image>();
    // Fully transparent but still a raycast target, so the whole 40 high row can be pressed and
    // not just the thin track.
    hit.color = glm::vec4(1, 1, 1, 0);
    GameObject& track = CreateUiObject(parent.app(), "Track", &o);
    // Insets of 14 above and below leave a track 12 high in the 40 high row; the radius of 6 is
    // half of that and rounds the ends fully.
    RT(track).Stretch(0, 0, 14, 14);
    auto& trackImg = track.AddComponent<Image>();
    trackImg.shape = ImageShape::Rounded;
    trackImg.cornerRadius = 6;
    trackImg.color = style::kTrack;
    trackImg.raycastTarget = false;
    // The fill gets no placement here; its rect is handed to the Slider below. It is a child of
    // the track, while the handle is a child of the row and may be taller than the track.
    GameObject& fill = CreateUiObject(parent.app(), "Fill", &track);
    auto& fillImg = fill.AddComponent<Image>();
    fillImg.shape = ImageShape::Rounded;
    fillImg.cornerRadius = 6;
    fillImg.color = style::kButton;
    fillImg.raycastTarget = false;
    GameObject& handle = CreateUiObject(parent.app(), "Handle", &o);
    RT(handle).sizeDelta = {36, 36};
    auto& handleImg = handle.AddComponent<Image>();
    handleImg.shape = ImageShape::Circle;
    handleImg.color = style::kText;
    handleImg.raycastTarget = false;
    auto& s = o.AddComponent<Slider>();
    s.targetGraphic = &handleImg;
    s.fillRect = &RT(fill);
    s.handleRect = &RT(handle);
    s.minValue = minValue;
    s.maxValue = maxValue;
    // Comes last, when the range and both rects are already in place, so the value is not set
    // against default limits.
    s.SetValueWithoutNotify(value);
    return s;
}

InputField& MakeInputField(GameObject& parent, std::string name, std::string placeholder,
                           int characterLimit) {
    GameObject& o = CreateUiObject(parent.app(), std::move(name), &parent);
    RT(o).sizeDelta = {300, 56};
    auto& bg = o.AddComponent<Image>();
    bg.shape = ImageShape::Rounded;
    bg.cornerRadius = 10;
    bg.color = {0.92f, 0.94f, 0.98f, 1};
    // Placeholder and typed text use the same insets and size, so one appears exactly where the
    // other does. Wrapping is off for both to keep them on one line.
    Text& ph = MakeText(o, "Placeholder", std::move(placeholder), style::kSmall);
    RT(ph.gameObject()).Stretch(14, 14, 0, 0);
    ph.color = {0.45f, 0.5f, 0.58f, 1};
    ph.wrap = false;
    Text& t = MakeText(o, "Text", "", style::kSmall);
    RT(t.gameObject()).Stretch(14, 14, 0, 0);
    t.color = {0.06f, 0.08f, 0.12f, 1};
    t.wrap = false;
    auto& f = o.AddComponent<InputField>();
    f.targetGraphic = &bg;
    // The field works on these two Text components through pointers; both belong to child objects
    // of the field's own object.
    f.textComponent = &t;
    f.placeholder = &ph;
    f.characterLimit = characterLimit;
    return f;
}

Dropdown& MakeDropdown(GameObject& parent, std::string name, std::vector<std::string> options) {
    GameObject& o = CreateUiObject(parent.app(), std::move(name), &parent);
    RT(o).sizeDelta = {300, 52};
    auto& bg = o.AddComponent<Image>();
    bg.shape = ImageShape::Rounded;
    bg.cornerRadius = 10;
    bg.color = style::kTrack;
    Text& caption = MakeText(o, "Label", "", style::kSmall);
    // The right inset of 40 keeps a long caption clear of the arrow, which sits 14 from the right
    // edge.
    RT(caption.gameObject()).Stretch(14, 40, 0, 0);
    // A plain letter serves as the arrow, so no icon code point has to be registered for it.
    Text& arrow = MakeText(o, "Arrow", "v", style::kSmall, TextAnchor::MiddleRight);
    RT(arrow.gameObject()).Stretch(0, 14, 0, 0);
    auto& d = o.AddComponent<Dropdown>();
    d.targetGraphic = &bg;
    d.captionText = &caption;
    d.options = std::move(options);
    return d;
}

Joystick& MakeJoystick(GameObject& parent, std::string name, float diameter) {
    GameObject& o = CreateUiObject(parent.app(), std::move(name), &parent);
    RT(o).sizeDelta = {diameter, diameter};
    auto& base = o.AddComponent<Image>();
    base.shape = ImageShape::Circle;
    base.color = {1, 1, 1, 0.16f};
    base.outlineColor = {1, 1, 1, 0.4f};
    base.outlineWidth = 3;
    GameObject& h = CreateUiObject(parent.app(), "Handle", &o);
    // The handle takes 42% of the base in both directions: a diameter of 220 gives 92.4.
    RT(h).sizeDelta = glm::vec2(diameter * 0.42f);
    auto& hi = h.AddComponent<Image>();
    hi.shape = ImageShape::Circle;
    hi.color = {1, 1, 1, 0.75f};
    // Presses on the handle fall through to the base, whose object carries the Joystick.
    hi.raycastTarget = false;
    auto& j = o.AddComponent<Joystick>();
    j.handle = &RT(h);
    return j;
}

ScrollRect& MakeScrollList(GameObject& parent, std::string name, glm::vec2 size) {
    GameObject& o = CreateUiObject(parent.app(), std::move(name), &parent);
    RT(o).sizeDelta = size;
    // Keeps the default raycastTarget, so the gaps between rows take pointer input too.
    auto& bg = o.AddComponent<Image>();
    bg.color = {0, 0, 0, 0.2f};
    GameObject& content = CreateUiObject(parent.app(), "Content", &o);
    auto& list = content.AddComponent<VerticalLayoutGroup>();
    // The content's height follows its rows, so callers only add children and need not size it.
    list.fitContentHeight = true;
    list.paddingTop = list.paddingBottom = 6;
    list.paddingLeft = list.paddingRight = 6;
    auto& sr = o.AddComponent<ScrollRect>();
    sr.content = &RT(content);

    // A thin scrollbar along the right edge, kept in step with the view.
    GameObject& bar = CreateUiObject(parent.app(), "Scrollbar", &o);
    RectTransform& br = RT(bar);
    // Anchored to the full height of the right edge, with the pivot on that edge so the 12 wide
    // bar lies inside the list. It is a child of the list and not of the content, so it neither
    // scrolls nor gets laid out as a row.
    br.anchorMin = {1, 0};
    br.anchorMax = {1, 1};
    br.pivot = {1, 0.5f};
    br.sizeDelta = {12, 0};
    auto& track = bar.AddComponent<Image>();
    track.shape = ImageShape::Rounded;
    track.cornerRadius = 6;
    track.color = {1, 1, 1, 0.08f};
    GameObject& handle = CreateUiObject(parent.app(), "Handle", &bar);
    auto& hi = handle.AddComponent<Image>();
    hi.shape = ImageShape::Rounded;
    hi.cornerRadius = 6;
    hi.color = {1, 1, 1, 0.45f};
    // The bar's track takes the input instead, as its object carries the Scrollbar.
    hi.raycastTarget = false;
    auto& sb = bar.AddComponent<Scrollbar>();
    sb.handleRect = &RT(handle);
    sb.targetGraphic = &hi;
    sb.SetValueWithoutNotify(1);
    sr.verticalScrollbar = &sb;
    return sr;
}

}  // namespace engine::ui
