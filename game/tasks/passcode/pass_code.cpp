/*
 * Builds a keypad card and checks the typed digits against a random code shown above them. Each
 * enabling draws a new code and empties the field; the key buttons then edit the field through
 * AddNum and RemoveNum, and OK calls Verify. A match marks the current task as ended through
 * TaskManager, and `done` keeps later confirmations from doing so again.
 */
#include "game/tasks/passcode/pass_code.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "game/actions/task_manager.h"

namespace ui = engine::ui;

namespace {
// The component's object must carry a RectTransform, as the result is dereferenced without a
// check.
ui::RectTransform& RectOf(engine::Component& c) {
    return *c.gameObject().GetComponent<ui::RectTransform>();
}

// Stays silent when the object has no audio source or the clip is not found.
void Click(engine::GameObject& o) {
    if (auto* src = o.GetComponent<engine::AudioSource>())
        if (auto clip = engine::Audio::Of(o.app()).Clip("click")) src->PlayOneShot(clip);
}
}  // namespace

engine::GameObject& PassCode::BuildPanel(engine::GameObject& parent) {
    ui::Image& card = ui::MakePanel(parent, "PassCodeTask", {0.5f, 0.5f}, {0, -10}, {460, 640});
    card.color.a = 0.97f;
    engine::GameObject& root = card.gameObject();
    root.AddComponent<engine::AudioSource>();
    auto& pc = root.AddComponent<PassCode>();
    // Every piece is placed by its centre, measured down from the card's top edge.
    auto place = [](engine::Component& c, float x, float y, glm::vec2 size) {
        RectOf(c).Place({0.5f, 1}, {x, y}, size, {0.5f, 0.5f});
    };

    ui::Text& title = ui::MakeText(root, "Title", "ENTER THE CODE", ui::style::kSmall,
                                   ui::TextAnchor::MiddleCenter);
    place(title, 0, -40, {400, 30});

    // The code to type, on a lit strip like a console read-out.
    ui::Image& strip = ui::MakePanel(root, "CodeStrip", {0.5f, 1}, {0, 0}, {380, 64});
    strip.color = {0.02f, 0.16f, 0.12f, 1};
    place(strip, 0, -106, {380, 64});
    ui::Text& code = ui::MakeText(strip.gameObject(), "code", "", ui::style::kLarge,
                                  ui::TextAnchor::MiddleCenter);
    code.color = {0.45f, 1.0f, 0.7f, 1};
    RectOf(code).Stretch();

    // The limit given here is the default length; OnEnable applies it again, so a changed `length`
    // takes effect at the next opening.
    ui::InputField& field = ui::MakeInputField(root, "field", "- - - -", pc.length);
    place(field, 0, -184, {380, 60});
    field.interactable = false;  // typed on the keypad only
    if (field.textComponent) {
        field.textComponent->fontSize = ui::style::kLarge;
        field.textComponent->alignment = ui::TextAnchor::MiddleCenter;
    }

    const glm::vec2 key{112, 80};
    auto placeKey = [&](ui::Button& b, int col, int row) {
        // Column 1 is the middle one. With a step of 126 across and 94 down, the columns sit at
        // -126, 0 and 126 and the four rows at -286, -380, -474 and -568.
        place(b, (static_cast<float>(col) - 1.0f) * (key.x + 14),
              -286 - static_cast<float>(row) * (key.y + 14), key);
    };
    for (int d = 1; d <= 9; ++d) {
        ui::Button& b = ui::MakeButton(root, "Key" + std::to_string(d), std::to_string(d), key);
        // The digit is captured by value because the loop variable changes and ends before any key
        // is pressed; the component is captured by reference and must outlive the buttons.
        b.onClick.AddListener([&pc, d] { pc.AddNum(d); });
        // Fills three rows from the top left: key 5 gives 4 % 3 = 1 and 4 / 3 = 1, the centre of
        // the block.
        placeKey(b, (d - 1) % 3, (d - 1) / 3);
    }
    ui::Button& del = ui::MakeButton(root, "Delete", "DEL", key, {0.62f, 0.3f, 0.24f, 1});
    del.onClick.AddListener([&pc] { pc.RemoveNum(); });
    placeKey(del, 0, 3);
    ui::Button& zero = ui::MakeButton(root, "Key0", "0", key);
    zero.onClick.AddListener([&pc] { pc.AddNum(0); });
    placeKey(zero, 1, 3);
    ui::Button& ok = ui::MakeButton(root, "Enter", "OK", key, {0.2f, 0.62f, 0.36f, 1});
    ok.onClick.AddListener([&pc] { pc.Verify(); });
    placeKey(ok, 2, 3);

    // Until these are set, the key handlers return early and GetRandomKey has nowhere to show its
    // code.
    pc.field = &field;
    pc.code = &code;
    return root;
}

void PassCode::Awake() {
    RegisterMessage("Clear", [this](const std::any&) { Clear(); });
}

void PassCode::OnEnable() {
    done = false;
    if (field) field->characterLimit = length;
    GetRandomKey();
}

// Emptying the field together with the new code keeps digits typed for the old one from counting.
void PassCode::GetRandomKey() {
    std::string s;
    // Digits from [0, 9): the code never holds a 9.
    for (int i = 0; i < length; ++i) s += static_cast<char>('0' + app().random().Range(0, 9));
    if (code) code->text = s;
    if (field) field->SetText("");
}

void PassCode::AddNum(int i) {
    if (!field || i < 0 || i > 9) return;
    Click(gameObject());
    const std::string& t = field->text();
    // Digits past the length are dropped, though the key still clicks.
    if (static_cast<int>(t.size()) < length) field->SetText(t + static_cast<char>('0' + i));
}

void PassCode::RemoveNum() {
    if (!field) return;
    Click(gameObject());
    // A copy, because the last digit is removed before the text is handed back through SetText.
    std::string t = field->text();
    if (!t.empty()) t.pop_back();
    field->SetText(t);
}

void PassCode::Verify() {
    if (!field || !code) return;
    Click(gameObject());
    // A wrong code changes nothing: the typed digits stay, to be corrected with DEL.
    if (!code->text.empty() && field->text() == code->text && !done) {
        field->SetText("");
        FinishTask();
        done = true;
    }
}

// Only allows the task to be finished again; the shown code and the typed digits stay until the
// next OnEnable.
void PassCode::Clear() { done = false; }

void PassCode::FinishTask() {
    // Does nothing without a manager or when the task has already ended, so the end is not
    // signalled twice from here.
    if (TaskManager* tm = TaskManager::instance(); tm && !tm->TaskEnd()) tm->SetTaskEnd(true);
}
