/*
 * Gives every widget test a fresh app, with pointers to its interface system, canvas and root
 * object, and helpers that place widgets by anchor, offset and size.
 */
#pragma once
// A headless App with input and the interface tree on a 1280 x 720 screen,
// one canvas at scale 1.

#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/scene/screen.h"
#include "engine/ui/factory.h"
#include "engine/ui/ui_system.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

class UiFixture : public ::testing::Test {
protected:
    UiFixture() : scope(app) {
        Screen::Of(app).Set(1280, 720);
        ui = &AddInputAndUi(app);
        canvas = &MakeCanvas(app, "Canvas", {1280, 720});
        root = &canvas->gameObject();
    }
    // Adds a RectTransform if the object has none, so callers need no null check.
    static RectTransform& RT(Component& c) {
        RectTransform* r = c.gameObject().GetComponent<RectTransform>();
        if (!r) r = &c.gameObject().AddComponent<RectTransform>();
        return *r;
    }
    Button& ButtonAt(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size) {
        // The name doubles as the label.
        Button& b = MakeButton(parent, name, name, size);
        RT(b).Place(anchor, pos, size);
        return b;
    }

    // Must stay above scope: members are built in this order, and scope is constructed from app.
    App app;
    App::Scope scope;
    UiSystem* ui = nullptr;
    Canvas* canvas = nullptr;
    GameObject* root = nullptr;
};

}  // namespace uitest
