/*
 * Tests the meeting chat from the word filter to the finished bubbles. ProfanityFilter loads a
 * word list and replaces each hit with as many asterisks as it has letters. ChatUI turns a text's
 * length into a number of lines, from which AutoTextSize gets a height. The last test sends
 * messages in a running offline match, where NewMSg makes a normal and a compact bubble for each.
 */
#include <gtest/gtest.h>

#include "../match/match_flow_support.h"
#include "engine/ui/rect_transform.h"
#include "game/meeting/chat_ui.h"
#include "game/meeting/player_ui.h"
#include "game/meeting/profanity_filter.h"

using matchtest::LocalMatch;

namespace {

ProfanityFilter Filter() {
    ProfanityFilter f;
    // Of the five lines three become entries: the # line and the empty one are skipped, Smeg is
    // trimmed, and = marks gorp as a word that counts only when it stands alone.
    f.Load("# test list\nfrack\n=gorp\n\n  Smeg  \n");
    return f;
}

TEST(ProfanityFilter, MasksListedWordsWholeAndInsideWordsAndLeavesCleanTextAlone) {
    const ProfanityFilter f = Filter();
    EXPECT_EQ(f.size(), 3u);
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"what the frack was that", "what the ***** was that"},
        {"FRACK!", "*****!"},
        {"unfrackingbelievable", "un*****ingbelievable"},  // inside a word
        {"you smeg head", "you **** head"},                // trimmed entry
        {"gorp off", "**** off"},                          // whole-word entry alone
        {"Gorp.", "****."},
        {"a gorpy gorpgorp", "a gorpy gorpgorp"},  // whole-word entry inside words
        {"red was in electrical", "red was in electrical"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Clean(c.in), c.out) << c.in;
    // The mode narrows how entries apply. With WholeWord even frack must stand alone, and with
    // InWord gorp is left out altogether; the default covers both kinds.
    EXPECT_EQ(f.Clean("frack gorp", ProfanityFilter::WholeWord), "***** ****");
    EXPECT_EQ(f.Clean("unfracking gorp", ProfanityFilter::WholeWord), "unfracking ****");
    EXPECT_EQ(f.Clean("unfracking gorp", ProfanityFilter::InWord), "un*****ing gorp");
}

TEST(ProfanityFilter, TheShippedListLoadsAndSparesCommonWords) {
    engine::App app(engine::AppConfig{.name = "filter"});
    engine::App::Scope s(app);
    const ProfanityFilter& f = ProfanityFilter::Of(app);
    // A list that failed to load would let the clean sentences below pass for the wrong reason,
    // hence this lower bound.
    EXPECT_GT(f.size(), 20u);
    EXPECT_EQ(f.Clean("who the fuck vented"), "who the **** vented");
    for (const char* clean : {"I passed the class assignment", "hello, shell",
                              "a cocktail, an assassin, a glass of water"})
        EXPECT_EQ(f.Clean(clean), clean);
}

struct ChatCase {
    size_t length;
    int lines;
    float height;
};

TEST(ChatUI, CompactBubbleHeightFollowsTheLength) {
    for (const ChatCase c :
         {ChatCase{1, 1, 60}, ChatCase{25, 1, 60}, ChatCase{26, 2, 90}, ChatCase{50, 2, 90},
          ChatCase{51, 3, 120}, ChatCase{76, 4, 150}, ChatCase{300, 4, 150}}) {
        // With 25 characters to a line, 25 give 1 line and 26 give 2. The result stops at 4, so
        // 300 characters, twelve full lines, still give 4.
        EXPECT_EQ(ChatUI::LinesFor(c.length, 25), c.lines) << c.length;
        // Each line after the first adds 30 to the basic 60, so 3 lines give 60 + 2 x 30 = 120.
        EXPECT_EQ(AutoTextSize::HeightFor(c.lines), c.height);
    }
    // No lines at all counts like one, so the height never falls below 60 here.
    EXPECT_EQ(AutoTextSize::HeightFor(0), 60);
}

TEST(ChatUI, BubblesTakeTheSendersColourTheOwnLookAndCompactSizes) {
    LocalMatch m(NetworkMode::Offline, 4, 1);
    m.Seconds(0.7f);
    VotingPanel& vp = *VotingPanel::main();
    ChatUI& chat = *vp.chat;
    ASSERT_EQ(chat.playerUIs.size(), 4u);
    // With this flag and a second container in place, messages get compact bubbles too; one
    // container serves for both kinds here.
    chat.HaveTransMsg = true;
    chat._context2 = chat._content;
    const PlayerUI* bot = nullptr;
    for (PlayerUI* r : vp.playerUIs)
        if (r->AI) bot = r;
    ASSERT_NE(bot, nullptr);

    for (size_t n : {26u, 51u, 76u}) chat.NewMSg(bot->_name, std::string(n, 'a'));
    // "Me" is the local player's name in this match, so this bubble takes the "Own" look.
    chat.NewMSg("Me", "mine");
    chat.NewMSg("long gone", "hello");
    ASSERT_EQ(chat.bubbles().size(), 5u);
    ASSERT_EQ(chat.compactBubbles().size(), 5u);
    // The first three texts are one character past a full line, giving 2, 3 and 4 lines; the two
    // short ones keep the smallest height.
    const float heights[] = {90, 120, 150, 60, 60};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(chat.compactBubbles()[i]
                      ->gameObject()
                      .GetComponent<engine::ui::RectTransform>()
                      ->sizeDelta.y,
                  heights[i]);
    // The expected colour is found through the bot's colorindex, and both its normal and compact
    // bubble must use it.
    const glm::vec4 botColour = m.d->skincolors[static_cast<size_t>(bot->colorindex)].rgba;
    EXPECT_EQ(chat.bubbles()[0]->img->color, botColour);
    EXPECT_EQ(chat.compactBubbles()[0]->NickName->color, botColour);
    EXPECT_EQ(chat.bubbles()[3]->gameObject().name(), "Own");
    EXPECT_EQ(chat.bubbles()[0]->gameObject().name(), "Other");
    // A sender without a row keeps the template's colour.
    EXPECT_EQ(chat.bubbles()[4]->img->color, glm::vec4(1));
    EXPECT_EQ(chat.bubbles()[4]->NickName->text, "long gone");
}

}  // namespace
