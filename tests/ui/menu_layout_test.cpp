// The menu's two layouts, chosen by the window height, and the help lines under its buttons.
#include <gtest/gtest.h>

#include <string>

#include "data/settings.h"
#include "flight/controls.h"
#include "ui/menu.h"

namespace {

// The tall layout starts where all of its content, a user model's mounting row included, fits.
TEST(MenuLayout, SwitchesToTheTallLayoutWhereItsContentFits) {
    const MenuLayout compact = menuLayout(755), tall = menuLayout(756);
    EXPECT_FALSE(compact.tall);
    EXPECT_TRUE(tall.tall);

    // Compact: the name sits beside the title and the cards start right under it, without text.
    EXPECT_FALSE(compact.subtitle);
    EXPECT_FALSE(compact.descriptions);
    EXPECT_FLOAT_EQ(compact.nameField.x, 556);
    EXPECT_FLOAT_EQ(compact.nameField.y, 10);
    EXPECT_FLOAT_EQ(compact.cardTop, 60);
    EXPECT_FLOAT_EQ(compact.cardHeight, 198);

    // Tall: subtitle, the name under it, taller cards with their descriptions.
    EXPECT_TRUE(tall.subtitle);
    EXPECT_TRUE(tall.descriptions);
    EXPECT_FLOAT_EQ(tall.nameField.x, 166);
    EXPECT_FLOAT_EQ(tall.cardHeight, 258);
    EXPECT_GT(tall.titleSize, compact.titleSize);
}

// The models row lies below the cards and the ratings and armament inside them, in both layouts.
TEST(MenuLayout, RowsStayInsideTheirCardsAndTheRowBelowThem) {
    for (int h : {600, 699, 755, 756, 760, 1080, 1440}) {
        const MenuLayout m = menuLayout(h);
        SCOPED_TRACE(h);
        const float cardBottom = m.cardTop + m.cardHeight;
        EXPECT_LT(m.cardTop + 58 + m.ratingsOffset + 2 * 18 + 13, m.cardTop + 58 + m.armamentOffset);
        EXPECT_LT(m.cardTop + 58 + m.armamentOffset + 14, cardBottom);
        EXPECT_GT(m.cardTop + m.modelsOffset, cardBottom);
        EXPECT_GT(m.nameField.y + m.nameField.height, m.title.y);
        EXPECT_LT(m.nameField.y + m.nameField.height, m.cardTop);
    }
}

// The tall layout moves down to stay centred on high windows and never starts above 10 px.
TEST(MenuLayout, TallLayoutIsCentredAndClampedAtTheTop) {
    struct Case {
        int height;
        float top;
    };
    for (Case c : {Case{756, 10}, Case{760, 10}, Case{792, 10}, Case{800, 14}, Case{1080, 154}}) {
        const MenuLayout m = menuLayout(c.height);
        SCOPED_TRACE(c.height);
        EXPECT_FLOAT_EQ(m.title.y, c.top);
        EXPECT_FLOAT_EQ(m.cardTop, c.top + 156);
        EXPECT_FLOAT_EQ(m.nameField.y, c.top + 100);
    }
}

class MenuHelp : public ::testing::Test {
protected:
    void SetUp() override {
        saved = S;
        for (int a = 0; a < ACTION_COUNT; a++)
            for (int c = 0; c < 2; c++) S.keys[a][c] = ACTIONS[a].defaultKey[c];
        S.touch = 0;
    }
    void TearDown() override { S = saved; }
    Settings saved;
};

TEST_F(MenuHelp, FireShowsBothBindingsTheOneSetOrADash) {
    struct Case {
        int first, second;
        std::string expected;
    };
    for (const Case &c : {Case{KEY_SPACE, KEY_J, keyName(KEY_SPACE) + "/J"}, Case{KEY_SPACE, 0, keyName(KEY_SPACE)},
                          Case{0, KEY_J, "J"}, Case{0, 0, "—"}}) {
        S.keys[fire][0] = c.first;
        S.keys[fire][1] = c.second;
        EXPECT_EQ(fireKeys(), c.expected) << c.first << " " << c.second;
        EXPECT_NE(helpLines()[0].find(" · " + c.expected + " огонь · "), std::string::npos) << helpLines()[0];
    }
}

TEST_F(MenuHelp, KeyboardLinesFollowTheBindings) {
    S.keys[pitchdown][0] = KEY_I;
    S.keys[pitchup][0] = KEY_K;
    S.keys[restart][0] = 0;  // only the second key bound: that one is named
    S.keys[restart][1] = KEY_P;
    const std::vector<std::string> lines = helpLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Управление: I/K тангаж · A/D крен · Q/E руль · R/F газ · ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" бомба"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("B тормоз · G шасси · C камера · ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("Esc меню · P — снова в полёт   (клавиши меняются в настройках)"), std::string::npos)
        << lines[1];
}

TEST_F(MenuHelp, TouchModesDescribeSticksOrTilt) {
    const std::string second =
        "Вести пальцем по свободному месту — осмотреться · «Назад» — меню · режим меняется в настройках";
    S.touch = 1;
    EXPECT_EQ(helpLines()[0],
              "Управление: левый стик — газ и руль, правый стик — тангаж и крен, кнопки справа — огонь и бомбы");
    EXPECT_EQ(helpLines()[1], second);
    S.touch = 2;
    EXPECT_EQ(helpLines()[0],
              "Управление: наклон телефона — крен и тангаж, левый стик — газ и руль, кнопки справа — огонь и бомбы");
    EXPECT_EQ(helpLines()[1], second);
}

}  // namespace
