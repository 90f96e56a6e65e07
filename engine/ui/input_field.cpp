/*
 * Keeps the text of a single-line field and the choice of an option list. Set and typed text both
 * pass through Filter before reaching m_text, so the limit and content type bind either way. Focus
 * is held by the UiSystem when there is one, which then sets m_focused and raises onEndEdit;
 * without it the field does both itself. The dropdown builds its open list from ordinary interface
 * objects under the root canvas, remembers them by id, and routes a row's click through SetValue
 * and then Hide.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cctype>

#include "engine/core/app.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {
// Byte length of the UTF-8 sequence starting with `c`; stray bytes count as one.
size_t SeqLen(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xe) return 3;
    if ((c >> 3) == 0x1e) return 4;
    return 1;
}
}  // namespace

// Steps from lead byte to lead byte. A sequence cut off at the end still counts as one, since the
// last jump simply passes the end.
size_t InputField::CodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += SeqLen(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

// Returns the part of s that may be appended to the current m_text, so counting starts from what
// the field already holds. With a limit of 5 and 3 code points held, "abc" yields "ab".
std::string InputField::Filter(std::string_view s) const {
    std::string out;
    size_t count = CodePoints(m_text);
    for (size_t i = 0; i < s.size();) {
        // A truncated last sequence claims more bytes than remain, so the length is cut to what is
        // left.
        const size_t len = std::min(SeqLen(static_cast<unsigned char>(s[i])), s.size() - i);
        const std::string_view cp = s.substr(i, len);
        i += len;
        const unsigned char c = static_cast<unsigned char>(cp[0]);
        // Control characters (newlines, tabs) never enter a single-line field.
        if (len == 1 && (c < 0x20 || c == 0x7f)) continue;
        // A minus passes only as the very first character of the whole text: "-1-2" put into an
        // empty field becomes "-12".
        if (contentType == ContentType::IntegerNumber &&
            !(len == 1 && (std::isdigit(c) || (c == '-' && m_text.empty() && out.empty()))))
            continue;
        if (contentType == ContentType::Alphanumeric && !(len == 1 && std::isalnum(c))) continue;
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        out.append(cp);
        ++count;
    }
    return out;
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    // Filter measures against m_text, so the old text must go first or it would use up the limit
    // and block a leading minus.
    m_text.clear();
    m_text = Filter(t);
}

void InputField::SetText(const std::string& t) {
    const std::string before = m_text;
    SetTextWithoutNotify(t);
    // Compared after filtering, so input that reduces to the old text raises nothing.
    if (m_text != before) onValueChanged.Invoke(m_text);
}

void InputField::Type(std::string_view utf8) {
    if (!m_focused || !IsInteractable()) return;
    const std::string add = Filter(utf8);
    if (add.empty()) return;
    m_text += add;
    onValueChanged.Invoke(m_text);
}

void InputField::Backspace() {
    if (!m_focused || m_text.empty()) return;
    // Walks back over continuation bytes (10xxxxxx) to the lead byte, so a whole code point goes
    // at once and the text stays valid UTF-8.
    size_t i = m_text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(m_text[i]) & 0xc0) == 0x80) --i;
    m_text.erase(i);
    onValueChanged.Invoke(m_text);
}

void InputField::Submit() {
    if (!m_focused) return;
    // Copied first because onEndEdit listeners run inside the deactivation and may change the
    // text.
    const std::string t = m_text;
    DeactivateInputField();
    onSubmit.Invoke(t);
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable() || m_focused) return;
    if (UiSystem* ui = UiSystem::Of(app())) {
        ui->SetFocus(this);
    } else {
        m_focused = true;
    }
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    // SetFocus clears m_focused and raises onEndEdit; the other branch does the same two steps, so
    // either path raises it once.
    if (UiSystem* ui = UiSystem::Of(app()); ui && ui->focused() == this) {
        ui->SetFocus(nullptr);
    } else {
        m_focused = false;
        onEndEdit.Invoke(m_text);
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::UpdateVisual() {
    Selectable::UpdateVisual();
    if (textComponent) {
        textComponent->text = m_text;
        textComponent->showCaret = m_focused;
    }
    if (placeholder) placeholder->gameObject().SetActive(m_text.empty() && !m_focused);
}

void Dropdown::SetValueWithoutNotify(int v) {
    // With 3 options, 7 becomes 2 and -1 becomes 0; an empty list gives 0.
    m_value = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) {
    const int before = m_value;
    SetValueWithoutNotify(v);
    if (m_value != before) onValueChanged.Invoke(m_value);
}

void Dropdown::OnPointerClick(const PointerData&) {
    if (!IsInteractable()) return;
    if (expanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (expanded() || options.empty()) return;
    // The list goes on top of everything: the last child of the root canvas.
    GameObject* root = &gameObject();
    while (root->parent() && root->parent()->GetComponent<RectTransform>()) root = root->parent();
    // The climb stops at the topmost ancestor with a RectTransform; if that is not a canvas,
    // nothing opens.
    Canvas* canvas = root->GetComponent<Canvas>();
    if (!canvas) return;
    RectTransform* self = gameObject().GetComponent<RectTransform>();
    const Rect sr = self->ScreenRect();
    const float sf = canvas->scaleFactor();
    App& a = app();

    // A full-screen blocker closes the list on a press outside it.
    GameObject& blocker = CreateUiObject(a, "Dropdown Blocker", root);
    m_blocker = blocker.id();
    blocker.GetComponent<RectTransform>()->Stretch();
    auto& shade = blocker.AddComponent<Image>();
    shade.color = {0, 0, 0, 0.001f};
    auto& close = blocker.AddComponent<Button>();
    close.onClick.AddListener([this] { Hide(); });

    GameObject& list = CreateUiObject(a, "Dropdown List", root);
    m_list = list.id();
    auto* lr = list.GetComponent<RectTransform>();
    const float h = itemHeight * static_cast<float>(options.size());
    // ScreenRect is in pixels, so dividing by the scale gives the root's canvas units. The
    // top-left pivot hangs the list from the dropdown's bottom edge: with a bottom at pixel 300,
    // scale 2 and three 44-unit rows, it spans 150 down to 18.
    lr->Place({0, 0}, {sr.min.x / sf, sr.min.y / sf}, {sr.size.x / sf, h}, {0, 1});
    auto& bg = list.AddComponent<Image>();
    bg.shape = ImageShape::Rounded;
    bg.cornerRadius = 8;
    bg.color = {0.1f, 0.13f, 0.2f, 0.97f};
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject& item =
            CreateUiObject(a, "Item " + std::to_string(i) + ": " + options[i], &list);
        item.GetComponent<RectTransform>()->Place({0, 1}, {0, -itemHeight * static_cast<float>(i)},
                                                  {sr.size.x / sf, itemHeight}, {0, 1});
        auto& img = item.AddComponent<Image>();
        img.color = static_cast<int>(i) == m_value ? glm::vec4(0.25f, 0.45f, 0.8f, 0.9f)
                                                   : glm::vec4(1, 1, 1, 0.02f);
        auto& b = item.AddComponent<Button>();
        const int index = static_cast<int>(i);
        // The value is set first, so onValueChanged listeners run while the list is still open.
        b.onClick.AddListener([this, index] {
            SetValue(index);
            Hide();
        });
        GameObject& label = CreateUiObject(a, "Item Label", &item);
        label.GetComponent<RectTransform>()->Stretch(16, 8, 0, 0);
        auto& t = label.AddComponent<Text>();
        t.text = options[i];
        t.fontSize = captionText ? captionText->fontSize : 22;
        t.alignment = TextAnchor::MiddleLeft;
    }
}

void Dropdown::Hide() {
    // Deferred: Hide runs from the list's own click handlers.
    for (ObjectId id : {m_list, m_blocker})
        if (GameObject* o = id ? app().ObjectById(id) : nullptr) {
            // Deactivating takes the object out of layout and hit testing at the next refresh,
            // without waiting for its destruction.
            o->SetActive(false);
            app().Destroy(*o);
        }
    m_list = m_blocker = 0;
}

void Dropdown::UpdateVisual() {
    Selectable::UpdateVisual();
    if (captionText)
        captionText->text = options.empty() ? std::string() : options[static_cast<size_t>(m_value)];
}

}  // namespace engine::ui
