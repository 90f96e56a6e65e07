#pragma once
// The moving object of both space-shooter games: it flies along its
// direction each physics step; in the dodge game it scores when it leaves at
// the bottom and costs a point when it hits the ship, in the defence game it
// scores when tapped. Once scored it is finished and gone 0.05 s later.

#include <glm/glm.hpp>

#include "engine/core/component.h"

class Enemy : public engine::Component {
public:
    float moveSpeed = 10;
    glm::vec3 _dir{0, -1, 0};
    bool isshooter = false;
    float ymin = 0;
    bool finished = false;

    /// A press on a defence object.
    void Tap();

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Finish();
};
