// The mounting buttons of a selected user model acting on its settings record (no model files,
// no GPU): physics base, turn, flip, the scale limits and the axis switch.
#include <gtest/gtest.h>

#include <cmath>

#include "data/custom_models.h"
#include "ui/menu.h"

namespace {

TEST(MenuMount, PhysicsBaseCyclesThroughTheThreeTypes) {
    CustomModel m;
    const int expected[] = {1, 2, 0, 1};
    for (int want : expected) {
        applyMountEdit(m, MOUNT_BASE);
        EXPECT_EQ(m.base, want);
    }
}

TEST(MenuMount, TurnAddsQuarterTurnsAndStaysBelow360) {
    struct Case {
        float before, after;
    };
    for (Case c : {Case{0, 90}, Case{90, 180}, Case{270, 0}, Case{300, 30}, Case{-45, 45}, Case{725, 95},
                   Case{-200, 250}, Case{-450, 0}}) {
        CustomModel m;
        m.rotate = c.before;
        applyMountEdit(m, MOUNT_TURN);
        EXPECT_FLOAT_EQ(m.rotate, c.after) << c.before;
        EXPECT_FALSE(std::signbit(m.rotate)) << c.before;
    }
}

TEST(MenuMount, FlipToggles) {
    CustomModel m;
    applyMountEdit(m, MOUNT_FLIP);
    EXPECT_TRUE(m.flip);
    applyMountEdit(m, MOUNT_FLIP);
    EXPECT_FALSE(m.flip);
}

TEST(MenuMount, ScaleStepsStopAtTheirLimits) {
    CustomModel m;
    applyMountEdit(m, MOUNT_SMALLER);
    EXPECT_NEAR(m.size, 1 / 1.15f, 1e-6);
    for (int i = 0; i < 40; i++) applyMountEdit(m, MOUNT_SMALLER);
    EXPECT_FLOAT_EQ(m.size, 0.2f);
    applyMountEdit(m, MOUNT_LARGER);
    EXPECT_NEAR(m.size, 0.2f * 1.15f, 1e-6);
    for (int i = 0; i < 40; i++) applyMountEdit(m, MOUNT_LARGER);
    EXPECT_FLOAT_EQ(m.size, 5);
}

TEST(MenuMount, AxisSwitchStartsFromTheAxisInUse) {
    struct Case {
        int zup;
        bool stl;
        int current, after;
    };
    for (Case c : {Case{-1, true, 1, 0},   // automatic STL: z up detected, switched to y up
                   Case{-1, false, 0, 1},  // automatic OBJ/glTF: y up, switched to z up
                   Case{0, true, 0, 1}, Case{1, false, 1, 0}}) {
        CustomModel m;
        m.zup = c.zup;
        m.isStl = c.stl;
        EXPECT_EQ(currentAxis(m), c.current) << c.zup << " " << c.stl;
        applyMountEdit(m, MOUNT_AXES);
        EXPECT_EQ(m.zup, c.after) << c.zup << " " << c.stl;
    }
}

// Only the edited setting changes.
TEST(MenuMount, EachButtonChangesOneSetting) {
    for (MountEdit e : {MOUNT_BASE, MOUNT_TURN, MOUNT_FLIP, MOUNT_SMALLER, MOUNT_LARGER, MOUNT_AXES}) {
        CustomModel m;
        applyMountEdit(m, e);
        const int changed = (m.base != 0) + (m.rotate != 0) + m.flip + (m.size != 1) + (m.zup != -1);
        EXPECT_EQ(changed, 1) << e;
    }
}

}  // namespace
