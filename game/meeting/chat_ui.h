#pragma once
// The match's chat display: one bubble per line in the main list (own or
// others' look), the sender's colour from the meeting roster, an optional
// compact bubble whose height follows the line count, and a badge while the
// chat panel is closed. The meeting panel sends and receives the lines and
// hands them here only for display.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/meeting/profanity_filter.h"

namespace engine {
class AudioSource;
class GameObject;

namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine
class GameData;
class PlayerUI;

/// One chat bubble.
class MsgUI : public engine::Component {
public:
    engine::ui::Text* NickName = nullptr;
    engine::ui::Text* Msg = nullptr;
    engine::ui::Image* img = nullptr;
};

/// Sizes the compact bubble to its number of lines.
class AutoTextSize : public engine::Component {
public:
    engine::ui::RectTransform* rect = nullptr;
    engine::ui::RectTransform* rect2 = nullptr;

    static constexpr float kOneLine = 60;
    static constexpr float kPerLine = 30;
    static float HeightFor(int lines) {
        return lines < 1 ? kOneLine : kOneLine + kPerLine * (lines - 1);
    }
    void SetLines(int lines);
};

/// What both chat views share: the bubble templates, the profanity filter's
/// settings, the badge, and showing one line as a bubble (plus a compact one).
class ChatView : public engine::Component {
public:
    using BubbleTemplate = std::function<MsgUI*(engine::GameObject& parent)>;

    unsigned mask = ProfanityFilter::All;
    /// Word lists to use; the game ships one, so this only documents the choice.
    std::vector<std::string> sources;
    BubbleTemplate othersTemplate;
    BubbleTemplate ownTemplate;
    BubbleTemplate compactTemplate;
    int perlinechar = 25;
    engine::GameObject* newmsg = nullptr;
    engine::GameObject* _panel = nullptr;
    GameData* data = nullptr;

    /// Lines of the compact bubble for a text of `length` characters (1 to 4).
    static int LinesFor(size_t length, int perLine);

    /// Hides the badge when the chat panel is open.
    void DisableNewMsg();

    /// Bubbles shown so far in the main list (tests and the screenshot read them).
    const std::vector<MsgUI*>& bubbles() const { return m_bubbles; }
    const std::vector<MsgUI*>& compactBubbles() const { return m_compact; }

protected:
    /// Shows `_name`'s line, filtered, in `list` (own or others' look) and, when `compactList`
    /// is set, as a compact bubble there. `colorindex` < 0 keeps the template's colour.
    /// Raises the badge while the panel is closed. Answers the cleaned text.
    std::string ShowLine(const std::string& _name, const std::string& msg, bool own,
                         int colorindex, engine::GameObject* list,
                         engine::GameObject* compactList);

private:
    engine::AudioSource* m_sound = nullptr;
    std::vector<MsgUI*> m_bubbles;
    std::vector<MsgUI*> m_compact;
};

/// The match's chat display (everyone's chat and the imposters' chat).
class ChatUI : public ChatView {
public:
    bool HaveTransMsg = false;
    engine::GameObject* _content = nullptr;
    engine::GameObject* _context2 = nullptr;
    std::vector<PlayerUI*> playerUIs;
    engine::GameObject* transPanel = nullptr;

    void NewMSg(const std::string& _name, const std::string& msg);
};
