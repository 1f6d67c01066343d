/*
 * Checks the create helpers with a layer that counts its living instances and refuses a negative
 * value in init.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "support/Harness.h"

namespace {

struct Counted : eng::Layer {
    static int alive;
    int value = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init(int v) {
        value = v;
        return v >= 0;
    }
};
int Counted::alive = 0;

TEST(CreateHelpers, AFailedInitGivesNothingAndFreesTheHalfMadeObject) {
    testing_support::HeadlessApp app{eng::DeviceProfile{}, false};
    Counted* made = eng::createInitialized<Counted>(7);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->value, 7);
    EXPECT_EQ(eng::createInitialized<Counted>(-1), nullptr);

    eng::Scene* scene = eng::createSceneWith<Counted>(3);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildren().size(), 1u);
    EXPECT_EQ(static_cast<Counted*>(scene->getChildren()[0])->value, 3);
    EXPECT_EQ(eng::createSceneWith<Counted>(-2), nullptr) << "no empty scene for a failed screen";

    // The calls with 7, -1, 3 and -2 each built one object. Even the two that failed init stay
    // alive until the pool drains, so the count is 4 before the frame and 0 after it.
    EXPECT_EQ(Counted::alive, 4);
    app.frames(1);  // the release pool drains
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
