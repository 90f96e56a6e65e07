#pragma once
// Text entry and option lists.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

enum class ContentType { Standard, IntegerNumber, Alphanumeric, Name };

/// Single-line text entry. Pressing it focuses it (the platform shows the
/// on-screen keyboard); Return, Escape, or a press elsewhere ends the edit.
class InputField : public Selectable {
public:
    /// Shows the text; the placeholder shows while the text is empty.
    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    /// Most characters (code points) kept; 0 for no limit. Applies to set text too.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    UiEvent<const std::string&> onValueChanged;
    /// Raised when editing ends, with the final text.
    UiEvent<const std::string&> onEndEdit;
    /// Raised on Return, after onEndEdit.
    UiEvent<const std::string&> onSubmit;

    const std::string& text() const { return m_text; }
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    bool isFocused() const { return m_focused; }
    void ActivateInputField();
    void DeactivateInputField();

    /// Typed text and editing keys while focused (the UiSystem routes them).
    void Type(std::string_view utf8);
    void Backspace();
    void Submit();

    void OnPointerClick(const PointerData&) override { ActivateInputField(); }
    void UpdateVisual() override;
    void OnDisable() override;

    /// Code points in a UTF-8 string.
    static size_t CodePoints(std::string_view s);

private:
    friend class UiSystem;
    std::string Filter(std::string_view s) const;
    std::string m_text;
    bool m_focused = false;
};

/// A button that opens a list of options below it; choosing one sets `value`.
class Dropdown : public Selectable {
public:
    Text* captionText = nullptr;
    std::vector<std::string> options;
    UiEvent<int> onValueChanged;
    /// Height of one option row in canvas units.
    float itemHeight = 44;

    int value() const { return m_value; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    bool expanded() const { return m_list != 0; }
    void Show();
    void Hide();

    void OnPointerClick(const PointerData&) override;
    void UpdateVisual() override;
    void OnDisable() override { Hide(); }

private:
    int m_value = 0;
    // Ids, not pointers: the list lives under the canvas and may go first when the tree is torn
    // down.
    ObjectId m_list = 0;
    ObjectId m_blocker = 0;
};

}  // namespace engine::ui
