#pragma once
// On a trigger volume that is a child of the object it serves: hands the
// volume's contacts to that object's logic.

#include <functional>

#include "engine/core/component.h"

class TriggerRelay : public engine::Component {
public:
    /// (the other collider, entering)
    std::function<void(engine::Collider&, bool)> passage;
    void OnTriggerEnter(engine::Collider& other) override {
        if (passage) passage(other, true);
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (passage) passage(other, false);
    }
};
