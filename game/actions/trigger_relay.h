#pragma once
// On a trigger volume that is a child of the object it serves: hands the
// volume's contacts to that object's logic.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class TriggerRelay : public engine::Component {
public:
    /// (the other collider, entering)
    std::function<void(engine::Collider&, bool)> passage;
    void OnTriggerEnter(engine::Collider& other) override {
        if (passage && !Unloading()) passage(other, true);
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (passage && !Unloading()) passage(other, false);
    }

private:
    // The served object goes after its children: contacts reported meanwhile are dropped.
    bool Unloading() const {
        for (const engine::GameObject* o = &gameObject(); o; o = o->parent())
            if (o->pendingDestroy()) return true;
        return false;
    }
};
