/*
 * Shows chat lines as bubbles. ChatUI::NewMSg finds the sender's colour in the roster and passes
 * the line to ChatView::ShowLine, which filters the text, builds the bubble, adds a compact one if
 * asked and raises the badge while the panel is closed. Compact bubbles get their height from
 * LinesFor through AutoTextSize.
 */
#include "game/meeting/chat_ui.h"

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/match/color_symbols.h"
#include "game/match/game_data.h"
#include "game/match/my_network.h"
#include "game/meeting/player_ui.h"

namespace {
// Counts code points, so a line in another script wraps like a Latin one.
size_t Characters(const std::string& s) {
    size_t n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so a two-byte letter counts
    // once.
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Does nothing unless the parent carries a vertical layout group, so it can be called for
// rectangles outside any list.
void Relayout(engine::ui::RectTransform* r) {
    if (!r) return;
    if (engine::GameObject* p = r->gameObject().parent())
        if (auto* v = p->GetComponent<engine::ui::VerticalLayoutGroup>()) v->Arrange();
}
}  // namespace

void AutoTextSize::SetLines(int lines) {
    const float h = HeightFor(lines);
    // The inner rectangle first, so the outer one's layout sees its new height.
    if (rect2) {
        rect2->sizeDelta.y = h;
        Relayout(rect2);
    }
    if (rect) {
        rect->sizeDelta.y = h;
        Relayout(rect);
    }
}

int ChatView::LinesFor(size_t length, int perLine) {
    int lines = 1;
    // Adds a line for each full width the text exceeds, up to three. At 25 per line, 25 characters
    // give 1 line, 26 give 2, and 76 or more give 4.
    for (int k = 1; k <= 3; ++k)
        if (static_cast<size_t>(k * perLine) < length) ++lines;
    return lines;
}

std::string ChatView::ShowLine(const std::string& _name, const std::string& msg, bool own,
                               int colorindex, engine::GameObject* list,
                               engine::GameObject* compactList) {
    const std::string clean = ProfanityFilter::Of(app()).Clean(msg, mask);
    const BubbleTemplate& make = own ? ownTemplate : othersTemplate;
    MsgUI* bubble = make && list ? make(*list) : nullptr;
    if (!bubble) {
        engine::log::Error("chat '{}' has no bubble template or list; line from '{}' not shown",
                           gameObject().name(), _name);
        // Leaving here also skips the compact bubble and the badge, but the caller still gets the
        // filtered text.
        return clean;
    }
    m_bubbles.push_back(bubble);
    const GameData* d = data ? data : GameData::data();
    // The index is checked against the palette before use; -1 or an index past its end leaves the
    // template's colours and an unmarked name.
    const bool coloured =
        d && colorindex >= 0 && static_cast<size_t>(colorindex) < d->skincolors.size();
    const glm::vec4 colour = coloured ? d->skincolors[static_cast<size_t>(colorindex)].rgba
                                      : glm::vec4(1);
    // The colour's symbol leads the name while the colour-blind aid is on.
    const std::string shownName = coloured ? ColorSymbols::Mark(app(), colorindex, _name) : _name;
    if (bubble->NickName) bubble->NickName->text = shownName;
    if (bubble->Msg) bubble->Msg->text = clean;
    if (coloured && bubble->img) bubble->img->color = colour;

    if (compactList && compactTemplate) {
        if (MsgUI* small = compactTemplate(*compactList)) {
            m_compact.push_back(small);
            if (auto* size = small->gameObject().GetComponent<AutoTextSize>())
                size->SetLines(LinesFor(Characters(clean), perlinechar));
            if (small->Msg) small->Msg->text = clean;
            if (small->NickName) {
                small->NickName->text = shownName;
                if (coloured) small->NickName->color = colour;
            }
        }
    }

    // activeInHierarchy also counts the panel as closed when one of its parents is inactive.
    if (_panel && !_panel->activeInHierarchy() && newmsg) {
        newmsg->SetActive(true);
        if (!m_sound) m_sound = newmsg->GetComponent<engine::AudioSource>();
        if (m_sound) m_sound->Play();
    }
    return clean;
}

void ChatView::DisableNewMsg() {
    if (_panel && _panel->activeInHierarchy() && newmsg) newmsg->SetActive(false);
}

void ChatUI::NewMSg(const std::string& _name, const std::string& msg) {
    // A sender with no roster entry (left, unknown) keeps the template's colour.
    int colour = -1;
    // The loop does not stop at a match, so with duplicate names the last roster entry decides the
    // colour.
    for (const PlayerUI* p : playerUIs)
        if (p && p->_name == _name) colour = p->colorindex;
    ShowLine(_name, msg, _name == MyNetwork::NickName(), colour, _content,
             HaveTransMsg ? _context2 : nullptr);
}
