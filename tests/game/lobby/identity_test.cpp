// The name panel and the settings card's name field in the menu as the game
// builds it: the first start asks for a name or generates one, an empty name
// is refused, a skip keeps a chosen name, and the chosen name reaches the
// room service, the game data and the stored preferences.

#include <gtest/gtest.h>

#include <regex>

#include "engine/ui/input_field.h"
#include "game/lobby/identity/name_input.h"
#include "tests/game/lobby/menus_on_server.h"

namespace {

using IdentityTest = MenusOnServer;

engine::ui::InputField& Field(Menu& m, const std::string& name) {
    return *m.In([&] { return m.ui().FindWidget(name)->GetComponent<engine::ui::InputField>(); });
}

TEST_F(IdentityTest, TheFirstStartAsksForANameAndASkipGeneratesOne) {
    Menu& m = Open("fresh");
    m.app->prefs().DeleteKey(NameInput::playerNamePrefKey);
    ASSERT_TRUE(StepUntil([&] { return m.client().InLobby(); }));
    StepFor(400);
    ASSERT_TRUE(m.ui().IsShown("NamePanel"));
    EXPECT_EQ(Field(m, "NameField").text(), "");
    // A room joined before the panel is answered (a shared link) sees a stand-in, not "".
    EXPECT_TRUE(std::regex_match(m.client().Nickname(), std::regex("User0[0-9]{3}")))
        << m.client().Nickname();
    EXPECT_FALSE(m.app->prefs().HasKey(NameInput::playerNamePrefKey));

    // An empty name is refused with the message; the panel stays.
    ASSERT_TRUE(m.Press("NameSubmit"));
    StepFor(300);
    EXPECT_EQ(m.Shown("NameError"), NameInput::kNullField);
    EXPECT_TRUE(m.ui().IsShown("NamePanel"));

    // Skipping with no name generates User0000..User0999 and uses it everywhere.
    ASSERT_TRUE(m.Press("NameSkip"));
    StepFor(500);
    EXPECT_FALSE(m.ui().IsShown("NamePanel"));
    const std::string name = m.app->prefs().GetString(NameInput::playerNamePrefKey);
    EXPECT_TRUE(std::regex_match(name, std::regex("User0[0-9]{3}"))) << name;
    EXPECT_EQ(m.In([] { return GameData::NickName(); }), name);
    EXPECT_EQ(m.client().Nickname(), name);
    EXPECT_EQ(m.Shown("NameButton"), name);
    EXPECT_FALSE(m.ui().IsShown("NameError"));

    // Reopened and skipped: the name stays. Typed and accepted (spaces only too): it changes.
    ASSERT_TRUE(m.Press("NameButton"));
    StepFor(400);
    EXPECT_EQ(Field(m, "NameField").text(), name);
    Field(m, "NameField").SetText("Nemo");
    ASSERT_TRUE(m.Press("NameSkip"));
    StepFor(400);
    EXPECT_EQ(m.client().Nickname(), name);
    ASSERT_TRUE(m.Press("NameButton"));
    StepFor(400);
    Field(m, "NameField").SetText("   ");
    ASSERT_TRUE(m.Press("NameSubmit"));
    StepFor(400);
    EXPECT_EQ(m.client().Nickname(), "   ");
    EXPECT_EQ(m.app->prefs().GetString(NameInput::playerNamePrefKey), "   ");
}

TEST_F(IdentityTest, TheSettingsNameFieldRefusesABlankNameAndTakesANewOne) {
    Menu& m = Open("named");
    m.app->prefs().SetString(NameInput::playerNamePrefKey, "Ada");
    ASSERT_TRUE(StepUntil([&] { return m.client().InLobby(); }));
    StepFor(300);
    EXPECT_FALSE(m.ui().IsShown("NamePanel"));
    EXPECT_EQ(m.client().Nickname(), "Ada");
    ASSERT_TRUE(m.Press("SettingsButton"));
    StepFor(400);
    engine::ui::InputField& f = Field(m, "SettingsName");
    EXPECT_EQ(f.text(), "Ada");
    struct Case {
        const char* typed;
        const char* shown;
        const char* name;
    };
    for (const Case& c : {Case{"  ", "Ada", "Ada"}, Case{"", "Ada", "Ada"},
                          Case{"Bea", "Bea", "Bea"}}) {
        m.In([&] {
            f.SetText(c.typed);
            f.onEndEdit.Invoke(f.text());
        });
        EXPECT_EQ(f.text(), c.shown) << "'" << c.typed << "'";
        EXPECT_EQ(m.client().Nickname(), c.name);
        EXPECT_EQ(m.app->prefs().GetString(NameInput::playerNamePrefKey), c.name);
    }
    EXPECT_EQ(m.In([] { return GameData::NickName(); }), "Bea");
}

}  // namespace
