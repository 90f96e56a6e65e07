/*
 * Lays out the enabled canvases, lists their graphics from back to front, and routes input to
 * widgets through that list. Refresh rebuilds it by walking each tree from the root; HitTest reads
 * it backwards, and HandlerFor climbs from the graphic found to a component that takes the event.
 * A press leaves its state in m_pointers for the moves and release that follow, while m_focused
 * decides where typed text goes. Widget callbacks may destroy widgets, so remembered components
 * are kept with their object's id and looked up again through Alive or Exists before use.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/input/input.h"
#include "engine/scene/screen.h"
#include "engine/ui/joystick.h"
#include "engine/ui/layout.h"

namespace engine::ui {
namespace {
// No clip yet means b alone. Rectangles that do not overlap give a zero size, not a negative one.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const glm::vec2 lo = glm::max(a->min, b.min), hi = glm::min(a->max(), b.max());
    return Rect{lo, glm::max(hi - lo, glm::vec2(0))};
}

// Returns a copy, so a canvas enabled or disabled during a walk does not disturb it. The stable
// sort keeps canvases of equal order in registration order.
std::vector<Canvas*> SortedCanvases(App& app) {
    std::vector<Canvas*> list;
    for (Canvas* c : app.Statics<CanvasRegistry>().canvases)
        if (c->isActiveAndEnabled()) list.push_back(c);
    std::stable_sort(list.begin(), list.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return list;
}
}  // namespace

UiSystem::UiSystem(App& app) : m_app(app) {}

UiSystem* UiSystem::Of(App& app) { return app.GetSystem<UiSystem>(); }

PointerHandler* UiSystem::AsHandler(Component* c) {
    // PointerHandler is a separate base beside Component, so only a dynamic cast gets from one to
    // the other.
    return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

// Call this before HitTest or FindWidget results are turned into positions: both the draw list and
// the rectangles date from the last call.
void UiSystem::Refresh() {
    m_drawList.clear();
    m_selectables.clear();
    const Screen& screen = Screen::Of(m_app);
    const glm::vec2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    for (Canvas* canvas : SortedCanvases(m_app)) {
        GameObject& root = canvas->gameObject();
        RectTransform* rt = root.GetComponent<RectTransform>();
        if (!rt) rt = &root.AddComponent<RectTransform>();
        const float sf = canvas->ScaleFactorFor(size);
        canvas->SetScaleFactor(sf);
        // A screen 1920 pixels wide at a factor of 1.5 gives a root 1280 units wide.
        rt->ComputeRoot(size / sf, sf);
        Visit(root, 1, true, std::nullopt, sf);
    }
}

// Expects obj's own rectangle to be computed already. Alpha, blocks and clip come by value, so
// changes made here reach the descendants but not the siblings. An object without a RectTransform
// ends the walk for its whole subtree.
void UiSystem::Visit(GameObject& obj, float alpha, bool blocks, std::optional<Rect> clip,
                     float scale) {
    RectTransform* rt = obj.GetComponent<RectTransform>();
    if (!rt || !obj.activeInHierarchy()) return;
    // Groups are read in a pass of their own, so they count for graphics on the same object
    // whatever the component order. Nested alphas multiply: 0.5 inside 0.5 gives 0.25.
    for (const auto& c : obj.components()) {
        if (c->destroyed()) continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled()) {
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            blocks = blocks && g->blocksRaycasts;
        }
    }
    // Widgets place their parts and lists place their children before those rects are computed.
    for (const auto& c : obj.components()) {
        Component* comp = c.get();
        if (comp->destroyed() || !comp->enabled()) continue;
        if (auto* s = dynamic_cast<Selectable*>(comp)) {
            s->UpdateVisual();
            m_selectables.push_back(s);
        } else if (auto* v = dynamic_cast<VerticalLayoutGroup*>(comp)) {
            v->Arrange();
        } else if (auto* sr = dynamic_cast<ScrollRect*>(comp)) {
            sr->Apply();
        }
    }
    // An object's graphics are listed before its children's, so children draw over their parent
    // and later siblings over earlier ones.
    for (const auto& c : obj.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && !g->destroyed())
            m_drawList.push_back(
                {g, alpha, clip.has_value(), clip.value_or(Rect{}), scale, blocks});
    // Narrowed after the object's own graphics are listed, so a mask clips its descendants but not
    // itself. A rotated mask clips to its screen bounds.
    if (obj.GetComponent<RectMask>()) clip = Intersect(clip, rt->ScreenRect());
    for (GameObject* child : obj.children()) {
        if (!child->activeSelf()) continue;
        RectTransform* cr = child->GetComponent<RectTransform>();
        if (!cr) continue;
        // The fitted height must be in sizeDelta before Compute reads it; the Arrange inside the
        // child's own Visit would come too late.
        if (auto* fit = child->GetComponent<VerticalLayoutGroup>(); fit && fit->fitContentHeight)
            fit->Arrange();
        cr->Compute(rt->rect(), rt->localToScreen());
        Visit(*child, alpha, blocks, clip, scale);
    }
}

Graphic* UiSystem::HitTest(glm::vec2 screen) {
    // Backwards, so the graphic drawn last, on top, wins.
    for (auto it = m_drawList.rbegin(); it != m_drawList.rend(); ++it) {
        const DrawItem& d = *it;
        // Fully faded graphics and those in groups that do not block let the press through to what
        // lies beneath.
        if (!d.graphic->raycastTarget || !d.blocksRaycasts || d.alpha <= 0) continue;
        if (d.clipped && !d.clip.Contains(screen)) continue;
        if (d.graphic->rectTransform().ContainsScreenPoint(screen)) return d.graphic;
    }
    return nullptr;
}

// Finds the nearest component, from obj upwards, that handles the wanted kind of event. It does
// not ask acceptsPointer, so a widget that is enabled but refuses input still stops the search and
// shields its ancestors.
Component* UiSystem::HandlerFor(GameObject* obj, bool wantDrag, bool wantScroll) const {
    for (GameObject* o = obj; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            PointerHandler* h = AsHandler(c.get());
            if (!h || c->destroyed() || !c->isActiveAndEnabled()) continue;
            if (wantDrag && !h->handlesDrag()) continue;
            if (wantScroll && !h->handlesScroll()) continue;
            return c.get();
        }
    }
    return nullptr;
}

// c may point to freed memory, so it is only compared by address until it turns up among the
// components of the object with that id. True only if it can also take events now.
bool UiSystem::Alive(Component* c, ObjectId id) const {
    if (!c) return false;
    GameObject* o = m_app.ObjectById(id);
    if (!o || o->pendingDestroy()) return false;
    for (const auto& comp : o->components())
        if (comp.get() == c) return !c->destroyed() && c->isActiveAndEnabled();
    return false;
}

// Like Alive, but a disabled component or one on an object awaiting destruction still counts, so a
// field being disabled can finish its edit.
bool UiSystem::Exists(Component* c, ObjectId id) const {
    if (!c) return false;
    GameObject* o = m_app.ObjectById(id);
    if (!o) return false;
    for (const auto& comp : o->components())
        if (comp.get() == c) return !c->destroyed();
    return false;
}

void UiSystem::PointerDown(int pointerId, glm::vec2 screen) {
    // A second press without a release first closes the old one, so its widget still gets
    // OnPointerUp.
    if (m_pointers.count(pointerId)) PointerCancel(pointerId);
    Refresh();
    Graphic* hit = HitTest(screen);
    GameObject* obj = hit ? &hit->gameObject() : nullptr;
    PointerState st;
    st.data.pointerId = pointerId;
    st.data.position = st.data.pressPosition = screen;
    // The two may differ: over a button inside a scroll view, press is the button and drag is the
    // scroll view.
    st.press = HandlerFor(obj, false, false);
    st.drag = HandlerFor(obj, true, false);
    st.pressH = AsHandler(st.press);
    st.dragH = AsHandler(st.drag);
    if (st.press) st.pressObject = st.press->gameObject().id();
    if (st.drag) st.dragObject = st.drag->gameObject().id();
    // A press anywhere but the focused field ends its edit.
    if (m_focused && st.press != m_focused) SetFocus(nullptr);
    if (st.pressH && st.pressH->acceptsPointer()) st.pressH->OnPointerDown(st.data);
    if (st.drag && st.drag == st.press) {
        // Widgets that follow the pointer themselves drag from the first move.
        st.dragging = true;
        if (st.dragH && st.dragH->acceptsPointer()) st.dragH->OnBeginDrag(st.data);
    }
    m_pointers[pointerId] = st;
}

void UiSystem::PointerMove(int pointerId, glm::vec2 screen) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return;
    PointerState& st = it->second;
    // The delta needs the previous position, so it is taken before that is overwritten.
    st.data.delta = screen - st.data.position;
    st.data.position = screen;
    // Measured from where the press began, so many small moves add up to a drag.
    if (!st.dragging && st.drag && glm::length(screen - st.data.pressPosition) > m_dragThreshold) {
        st.dragging = true;
        if (st.press && st.press != st.drag && (st.pressH && Alive(st.press, st.pressObject))) {
            // A scroll view took the gesture: the button under it is released without a click.
            st.pressH->OnPointerUp(st.data);
            // Marks the release as already delivered, so PointerUp neither repeats it nor clicks.
            st.cancelled = true;
        }
        if ((st.dragH && Alive(st.drag, st.dragObject))) st.dragH->OnBeginDrag(st.data);
    }
    if (st.dragging && (st.dragH && Alive(st.drag, st.dragObject)) && st.dragH->acceptsPointer())
        st.dragH->OnDrag(st.data);
}

void UiSystem::PointerUp(int pointerId, glm::vec2 screen) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return;
    // Copied and erased before any callback, so one that cancels or presses the same pointer again
    // finds no stale state.
    PointerState st = it->second;
    m_pointers.erase(it);
    st.data.delta = screen - st.data.position;
    st.data.position = screen;
    const bool pressAlive = (st.pressH && Alive(st.press, st.pressObject));
    if (pressAlive && !st.cancelled) {
        st.pressH->OnPointerUp(st.data);
        // OnPointerUp may have moved, hidden or destroyed things, so the layout, the hit and the
        // widget's life are all checked afresh. A click needs the release to land on the same
        // handler as the press.
        Refresh();
        Graphic* hit = HitTest(screen);
        Component* over = HandlerFor(hit ? &hit->gameObject() : nullptr, false, false);
        if (over == st.press && (st.pressH && Alive(st.press, st.pressObject)) &&
            st.pressH->acceptsPointer())
            st.pressH->OnPointerClick(st.data);
    }
    if (st.dragging && (st.dragH && Alive(st.drag, st.dragObject))) st.dragH->OnEndDrag(st.data);
}

// Ends a press without a click: the widget is released and a running drag is ended.
void UiSystem::PointerCancel(int pointerId) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return;
    PointerState st = it->second;
    m_pointers.erase(it);
    if ((st.pressH && Alive(st.press, st.pressObject)) && !st.cancelled)
        st.pressH->OnPointerUp(st.data);
    if (st.dragging && (st.dragH && Alive(st.drag, st.dragObject))) st.dragH->OnEndDrag(st.data);
}

void UiSystem::Scroll(glm::vec2 screen, glm::vec2 delta) {
    Refresh();
    Graphic* hit = HitTest(screen);
    if (Component* h = HandlerFor(hit ? &hit->gameObject() : nullptr, false, true)) {
        PointerData d;
        d.position = screen;
        d.scroll = delta;
        AsHandler(h)->OnScroll(d);
    }
}

void UiSystem::TypeText(std::string_view utf8) {
    if (m_focused && Alive(m_focused, m_focusedObject)) m_focused->Type(utf8);
}

// Tells whether the press began on a widget, not where the pointer is now; a pointer that is not
// down gives false.
bool UiSystem::IsPointerOverWidget(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it != m_pointers.end() && (it->second.press || it->second.drag);
}

bool UiSystem::IsPointerOverGameObject(glm::vec2 screen) {
    Refresh();
    return HitTest(screen) != nullptr;
}

void UiSystem::SetFocus(InputField* field) {
    if (field == m_focused) return;
    InputField* old = m_focused;
    // A field destroyed while focused is only forgotten, never touched.
    const bool oldExists = old && Exists(old, m_focusedObject);
    // The new focus is recorded and the old field's flag cleared before onEndEdit runs. A listener
    // that deactivates the old field again then returns at once, and the event is not raised
    // twice.
    m_focused = field;
    m_focusedObject = field ? field->gameObject().id() : 0;
    if (oldExists) {
        old->m_focused = false;
        old->onEndEdit.Invoke(old->text());
    }
    if (field) field->m_focused = true;
    m_focusChanged.Invoke(field);
}

// Depth first, canvases from the lowest sorting order up; the first match wins when names repeat.
// Inactive objects are skipped with everything below them.
GameObject* UiSystem::FindWidget(std::string_view name) {
    std::vector<GameObject*> stack;
    for (Canvas* c : SortedCanvases(m_app)) {
        stack.assign(1, &c->gameObject());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy()) continue;
            if (o->name() == name) return o;
            const auto& kids = o->children();
            // Pushed in reverse so that the first child is popped first.
            for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back(*k);
        }
    }
    return nullptr;
}

bool UiSystem::PressButton(std::string_view name) {
    Refresh();
    GameObject* o = FindWidget(name);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!b || !rt) {
        log::Warn("PressButton: no active button named '{}'", name);
        return false;
    }
    // The tap takes the ordinary pointer path, so a button that is covered or refuses input gets
    // no click; comparing the counts shows whether one arrived.
    const int before = b->clickCount();
    // A pointer id of its own so a held mouse or finger is not disturbed.
    constexpr int kTestPointer = 1 << 20;
    Tap(rt->ScreenCenter(), kTestPointer);
    return b->clickCount() > before;
}

bool UiSystem::PressWidget(std::string_view name) {
    Refresh();
    GameObject* o = FindWidget(name);
    RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) {
        log::Warn("PressWidget: no active widget named '{}'", name);
        return false;
    }
    // Unlike PressButton, this checks first that the topmost graphic at the centre belongs to the
    // widget or a descendant. True means the tap was sent, not that anything reacted.
    const glm::vec2 at = rt->ScreenCenter();
    Graphic* hit = HitTest(at);
    bool ours = false;
    for (GameObject* g = hit ? &hit->gameObject() : nullptr; g && !ours; g = g->parent())
        ours = g == o;
    if (!ours) return false;
    Tap(at, 1 << 20);
    return true;
}

void UiSystem::Tap(glm::vec2 screen, int pointerId) {
    PointerDown(pointerId, screen);
    PointerUp(pointerId, screen);
}

void UiSystem::Drag(glm::vec2 from, glm::vec2 to, int steps, bool hold, int pointerId) {
    PointerDown(pointerId, from);
    // At least one step, which also avoids dividing by zero. Four steps from 0 to 100 visit 25,
    // 50, 75 and 100. With hold set the pointer stays down until the caller releases it.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i)
        PointerMove(pointerId,
                    glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    if (!hold) PointerUp(pointerId, to);
}

// Looks at activity and at groups faded to zero; a widget that is off screen, clipped or covered
// still counts as shown.
bool UiSystem::IsShown(std::string_view name) {
    Refresh();
    GameObject* o = FindWidget(name);
    if (!o) return false;
    for (GameObject* p = o; p; p = p->parent())
        if (auto* g = p->GetComponent<CanvasGroup>(); g && g->enabled() && g->alpha <= 0)
            return false;
    return true;
}

// An empty result may mean hidden, absent, without a Text, or a Text that is empty.
std::string UiSystem::ShownText(std::string_view name) {
    if (!IsShown(name)) return {};
    GameObject* o = FindWidget(name);
    Text* t = o ? o->GetComponentInChildren<Text>() : nullptr;
    return t ? t->text : std::string();
}

void UiSystem::OnInput() {
    Input& in = Input::Of(m_app);
    for (const PointerEvent& e : in.pointerEvents()) {
        // The right and middle mouse buttons do not press widgets.
        if (e.pointerId == kMouseRight || e.pointerId == kMouseMiddle) continue;
        switch (e.type) {
            case PointerEvent::Type::Down:
                PointerDown(e.pointerId, e.position);
                break;
            case PointerEvent::Type::Move:
                PointerMove(e.pointerId, e.position);
                break;
            case PointerEvent::Type::Up:
                PointerUp(e.pointerId, e.position);
                break;
            case PointerEvent::Type::Cancel:
                PointerCancel(e.pointerId);
                break;
        }
    }
    if (in.mouseScrollDelta() != glm::vec2(0)) Scroll(in.mousePosition(), in.mouseScrollDelta());
    // The field may have been disabled or destroyed since it got focus, even by the pointer events
    // just handled.
    if (m_focused && !Alive(m_focused, m_focusedObject)) SetFocus(nullptr);
    if (m_focused && !Exists(m_focused, m_focusedObject)) m_focused = nullptr;
    if (m_focused) {
        // Text goes in ahead of the keys, so characters typed in the same frame as Return are part
        // of what is submitted.
        if (!in.inputString().empty()) TypeText(in.inputString());
        for (Key k : in.keyPresses()) {
            // Submit, Escape or a listener may drop the focus partway; the remaining keys are then
            // ignored.
            if (!m_focused) break;
            if (k == Key::Backspace)
                m_focused->Backspace();
            else if (k == Key::Return)
                m_focused->Submit();
            else if (k == Key::Escape)
                SetFocus(nullptr);
        }
    }
}

// Brings the rectangles and draw list up to date with what late updates changed.
void UiSystem::OnAfterLateUpdate() { Refresh(); }

// Adds only the systems that are not there yet, so calling it again returns the same UiSystem.
UiSystem& AddInputAndUi(App& app) {
    if (!app.GetSystem<InputSystem>()) app.AddSystem<InputSystem>(app);
    UiSystem* ui = app.GetSystem<UiSystem>();
    if (!ui) ui = &app.AddSystem<UiSystem>(app);
    if (!app.GetSystem<AudioSystem>()) app.AddSystem<AudioSystem>(app);
    return *ui;
}

}  // namespace engine::ui
