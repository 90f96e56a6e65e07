/*
 * Checks which entries the keypad task accepts, how its field is edited and which digits its
 * random codes use. Open starts the task, and the tests then read the code from the panel itself
 * and enter it through the buttons or the task's methods.
 */
#include "tests/game/actions/task_fixture.h"

namespace {

struct PassCodeTest : TaskFixture {
    PassCode* pc = nullptr;
    void Open() {
        Setup(1);
        tm->InitlizeMe();
        tm->InitailizeTask(TaskPanels::kPassCode, tm->triggers[0]);
        Frames(1);
        pc = &Keypad();
    }
    std::string Field() const { return pc->field->text(); }
};

TEST_F(PassCodeTest, OnlyTheShownCodeIsAcceptedAndOnlyOnce) {
    Open();
    const std::string code = pc->code->text;
    ASSERT_EQ(code.size(), 4u);
    std::string wrong = code;
    // Changes only the last digit: 4725 becomes 4720, and 4720 becomes 4721.
    wrong[3] = wrong[3] == '0' ? '1' : '0';
    for (const std::string& attempt : {wrong, code.substr(0, 3)}) {
        for (char c : attempt) ASSERT_TRUE(uiSys.PressButton(std::string("Key") + c));
        ASSERT_TRUE(uiSys.PressButton("Enter"));
        EXPECT_FALSE(tm->TaskEnd()) << attempt;
        EXPECT_EQ(Field(), attempt);  // a refused code stays for the player to fix
        for (size_t i = 0; i < attempt.size(); ++i) ASSERT_TRUE(uiSys.PressButton("Delete"));
    }
    Type(code);
    EXPECT_TRUE(tm->TaskEnd());
    EXPECT_TRUE(pc->done);
    EXPECT_EQ(Field(), "");
    int raised = 0;
    tm->OnTaskEnd().Subscribe([&](bool v) { raised += v; });
    // Puts the right code back without the keys; Verify must still raise nothing, as the task is
    // already done.
    pc->field->SetText(code);
    pc->Verify();
    EXPECT_EQ(raised, 0);
}

TEST_F(PassCodeTest, KeysPastTheLengthAreIgnoredAndDeleteOnEmptyStaysEmpty) {
    Open();
    // Keys 0 to 5 are sent but the field stops at four digits. The six deletes then run two past
    // empty.
    for (int i = 0; i < 6; ++i) pc->AddNum(i);
    EXPECT_EQ(Field(), "0123");
    for (int i = 0; i < 6; ++i) pc->RemoveNum();
    EXPECT_EQ(Field(), "");
}

TEST_F(PassCodeTest, CodesNeverHoldANineAndClearResetsForTheNextOpening) {
    Open();
    std::set<char> seen;
    // 300 codes of four digits are 1200 draws, plenty for each digit from 0 to 8 to turn up.
    for (int i = 0; i < 300; ++i) {
        pc->GetRandomKey();
        for (char c : pc->code->text) seen.insert(c);
    }
    EXPECT_EQ(seen.count('9'), 0u);
    EXPECT_EQ(seen.size(), 9u);

    Type(pc->code->text);
    Frames(40);  // the success fade closes the panel, which sends "Clear"
    EXPECT_FALSE(pc->done);
    tm->InitailizeTask(TaskPanels::kPassCode, tm->triggers[0]);
    Frames(1);
    EXPECT_FALSE(pc->done);
    EXPECT_EQ(Field(), "");
    pc->field->SetText("12");
    tm->CloseTask();
    EXPECT_FALSE(pc->done);
}

}  // namespace
