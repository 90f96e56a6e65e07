/*
 * Builds a player character that a bot can run: Register puts a builder under the player
 * template's name, and Attach adds the brain, its path agent and its two trigger volumes. All of
 * them start switched off. The brain's Initalize activates the three helper objects but does not
 * enable the brain itself.
 */
#include "game/bots/bot_template.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "game/bots/ai_behavior.h"
#include "game/bots/ai_trigger.h"
#include "game/map/layers.h"
#include "game/player/player_controller.h"
#include "game/player/player_template.h"

namespace BotTemplate {

Design& Design::Of(engine::App& app) { return app.Statics<Design>(); }

AIBehavior& Attach(engine::App& app, engine::GameObject& character) {
    engine::App::Scope scope(app);
    auto* pc = character.GetComponent<PlayerController>();
    auto& brain = character.AddComponent<AIBehavior>();
    brain.SetEnabled(false);
    // Without a controller or a body the caller still gets a brain, but one left disabled and
    // unconnected.
    if (!pc || !pc->MainBody) return brain;
    pc->ai = &brain;
    brain.cont = pc;
    const Design& design = Design::Of(app);
    brain.TaskDurationAI = design.TaskDurationAI;
    brain.MaxNodeDistance = design.MaxNodeDistance;
    brain.MainBody = &pc->MainBody->transform();

    // Beside the body, not on it: the agent must never move the body.
    engine::GameObject& a = app.CreateObject("NavAgent", &character);
    a.transform().SetPosition(pc->MainBody->transform().position());
    a.SetActive(false);
    auto& agent = a.AddComponent<engine::NavMeshAgent>();
    agent.radius = kAgentRadius;
    agent.stoppingDistance = kStoppingDistance;
    // The brain's Walk sets the destination itself on each frame it runs on the mesh, so the agent
    // need not replan on its own.
    agent.autoRepath = false;
    brain.agent = &agent;

    // A child of the body, so it moves along with it, unlike the agent, which Walk places by hand.
    engine::GameObject& sense = app.CreateObject("AiTrigger", pc->MainBody);
    sense.SetLayer(Layers::Trigger);
    sense.SetActive(false);
    auto& sc = sense.AddComponent<engine::SphereCollider>(kSenseRadius);
    sc.SetTrigger(true);
    auto& trig = sense.AddComponent<AiTrigger>();
    trig.ai = &brain;
    brain._detector = &trig;

    engine::GameObject& bump = app.CreateObject("AiAvoidance", pc->MainBody);
    bump.SetLayer(Layers::Trigger);
    bump.transform().SetLocalPosition({0, 0.75f, 0});
    bump.SetActive(false);
    auto& bc = bump.AddComponent<engine::SphereCollider>(kBumpRadius);
    bc.SetTrigger(true);
    auto& av = bump.AddComponent<AiAvoidance>();
    av.player = &brain;
    brain.avoidance = &av;
    return brain;
}

void Register() {
    engine::Templates::Register(std::string(PlayerTemplate::kName),
                                [](engine::App& app) -> engine::GameObject& {
                                    // Build comes first, since Attach needs the finished
                                    // controller and its MainBody.
                                    engine::GameObject& o = PlayerTemplate::Build(app);
                                    Attach(app, o);
                                    return o;
                                });
}

}  // namespace BotTemplate
