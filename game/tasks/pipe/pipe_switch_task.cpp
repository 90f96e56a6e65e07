/*
 * Builds the pipe board from UI objects and runs it from tap to finish. NewPuzzle clears the old
 * board, picks a layout, has BuildLayout create the pieces and then resets them to their start
 * angles. A press goes from a piece to PipeSwitchTask::Tap, which spaces the taps out and calls
 * back the piece's RotateObj; when the tween ends, UpdateStatus measures the angle and sets
 * completed. Update does not react to taps but polls those flags at intervals and reports to
 * TaskManager. The pieces list points into the current layout, so the two are dropped together.
 */
#include "game/tasks/pipe/pipe_switch_task.h"

#include <cmath>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/factory.h"
#include "game/actions/task_manager.h"

namespace ui = engine::ui;

namespace {
constexpr float kCell = 92;
constexpr float kBar = 26;
// Kept longer than kTurnTime so that the next tap finds the turn finished; a shorter gap could
// start a new turn from a half-way angle.
constexpr float kTapGap = 0.25f;
constexpr float kTurnTime = 0.2f;
constexpr float kTolerance = 2;
const glm::vec4 kDry{0.55f, 0.6f, 0.66f, 1};
const glm::vec4 kWet{0.22f, 0.66f, 1.0f, 1};

ui::RectTransform& RectOf(engine::GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

// Raycasts are off because these parts also lie on top of a piece's tile, and the press has to
// reach the object that carries the PipeScript.
ui::Image& Block(engine::GameObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                 glm::vec4 color, ui::ImageShape shape = ui::ImageShape::Rect) {
    engine::GameObject& o = parent.app().CreateObject(name, &parent);
    o.AddComponent<ui::RectTransform>().Place({0.5f, 0.5f}, pos, size);
    auto& img = o.AddComponent<ui::Image>();
    img.color = color;
    img.shape = shape;
    img.raycastTarget = false;
    return img;
}

/// Distance of `a` from `b` on a circle of period `period`.
float Off(float a, float b, float period) {
    // fmod keeps the sign of a - b, hence the shift into 0..period before the shorter way round is
    // taken. For 359, 0 and period 360, d is 359 and the result 1; for -90, 90 and period 180 the
    // result is 0.
    float d = std::fmod(a - b, period);
    if (d < 0) d += period;
    return std::min(d, period - d);
}
}  // namespace

// --- PipeScript ---

float PipeScript::Angle() const { return RectOf(gameObject()).rotation; }

void PipeScript::ResetPiece() {
    completed = false;
    // A turn still running would overwrite the start angle on its next step, so it is killed
    // before the rotation is set.
    engine::tween::Kill(gameObject());
    RectOf(gameObject()).rotation = startAngle;
    UpdateStatus();
}

void PipeScript::UpdateStatus() {
    currentAngle = Angle();
    // Angles are compared on the circle (and a straight piece either way round).
    completed = Off(currentAngle, solvedAngle, symmetry) <= kTolerance;
    // Only the children are tinted; the tile's image sits on the piece itself and keeps its
    // colour.
    for (engine::GameObject* ch : gameObject().children())
        if (auto* img = ch->GetComponent<ui::Image>()) img->color = completed ? kWet : kDry;
}

void PipeScript::RotateObj() {
    if (!movable) return;
    currentAngle = Angle();
    ui::RectTransform* rt = &RectOf(gameObject());
    // The angle is not wrapped: from 0, four turns run on to -360, and Off brings that back onto
    // the circle. SetTarget ties the tween to this object, which is what lets ResetPiece kill it.
    engine::tween::Value(currentAngle, currentAngle + static_cast<float>(rotationDirection) * 90.0f,
                         kTurnTime, [rt](float z) { rt->rotation = z; })
        .SetTarget(gameObject())
        .OnComplete([this] { UpdateStatus(); });
}

void PipeScript::OnPointerDown(const ui::PointerData&) {
    // Pointer reports may come from outside a frame (tools that tap by name): tweens
    // and delayed calls below need this piece's App as the current one.
    engine::App::Scope scope(app());
    if (owner) owner->Tap(*this);
}

// --- PipeSwitchTask ---

engine::GameObject& PipeSwitchTask::BuildPanel(engine::GameObject& parent) {
    ui::Image& card = ui::MakePanel(parent, "PipeTask", {0.5f, 0.5f}, {0, -10}, {620, 540});
    card.color.a = 0.97f;
    engine::GameObject& root = card.gameObject();
    root.AddComponent<engine::AudioSource>();
    ui::Text& title = ui::MakeText(root, "Title", "CONNECT THE PIPES", ui::style::kSmall,
                                   ui::TextAnchor::MiddleCenter);
    title.gameObject().GetComponent<ui::RectTransform>()->Place({0.5f, 1}, {0, -34}, {560, 30});
    engine::GameObject& spawn = root.app().CreateObject("spawnPoint", &root);
    spawn.AddComponent<ui::RectTransform>().Place({0.5f, 0.5f}, {0, -22}, {kCell * 5, kCell * 4});
    // NewPuzzle returns without a board while lvls is empty or spawnPoint is null, so both have to
    // be set before the enable that should show a puzzle.
    auto& task = root.AddComponent<PipeSwitchTask>();
    task.spawnPoint = &spawn;
    task.lvls = PipeLayouts::Get();
    return root;
}

void PipeSwitchTask::Awake() {
    RegisterMessage("Clear", [this](const std::any&) { Clear(); });
}

void PipeSwitchTask::OnEnable() { NewPuzzle(); }

void PipeSwitchTask::Clear() {
    if (currentLayout) {
        currentLayout->SetActive(false);
        app().Destroy(*currentLayout);
    }
    currentLayout = nullptr;
    // These pointers refer to components inside the layout just destroyed and must not outlive it.
    pieces.clear();
    levelComplete = false;
    rotating = false;
}

void PipeSwitchTask::NewPuzzle() {
    Clear();
    if (lvls.empty() || !spawnPoint) return;
    // A forced index outside the list falls back to the random draw. The draw is used directly as
    // an index, so it relies on Range leaving out its upper bound.
    m_layout = forcedLayout >= 0 && forcedLayout < static_cast<int>(lvls.size())
                   ? forcedLayout
                   : app().random().Range(0, static_cast<int>(lvls.size()));
    currentLayout = &BuildLayout(lvls[static_cast<size_t>(m_layout)]);
    // BuildLayout only stores startAngle; the rotation, the completed flag and the colours are
    // first applied here.
    for (PipeScript* p : pieces) p->ResetPiece();
    nextCheckTime = app().time().time() + delay;
}

engine::GameObject& PipeSwitchTask::BuildLayout(const PipeLayout& l) {
    engine::GameObject& lay = app().CreateObject("Layout " + l.name, spawnPoint);
    lay.AddComponent<ui::RectTransform>().Stretch();
    // Centre of the top left cell, with the grid centred on the layout. For 5 columns and 4 rows
    // that is (-184, 138); at() then steps 92 right per column and 92 down per row.
    const glm::vec2 origin{-kCell * static_cast<float>(l.cols - 1) / 2,
                           kCell * static_cast<float>(l.rows - 1) / 2};
    auto at = [&](int c, int r) {
        return origin + glm::vec2(kCell * static_cast<float>(c), -kCell * static_cast<float>(r));
    };
    for (int r = 0; r < l.rows; ++r)
        for (int c = 0; c < l.cols; ++c)
            Block(lay, "Slot", at(c, r), {kCell - 6, kCell - 6}, {0.09f, 0.13f, 0.2f, 1},
                  ui::ImageShape::Rounded);
    // Fixed inlet and outlet stubs outside the grid.
    const glm::vec2 in = at(l.cells.front().col, l.cells.front().row) - glm::vec2(kCell * 0.75f, 0);
    // The first cell must be entered from the left and the last one left to the right, and the
    // cell list must not be empty. The offset of 69 is half a cell plus half the stub's length of
    // 46, so the stub touches the cell's edge.
    const glm::vec2 out = at(l.cells.back().col, l.cells.back().row) + glm::vec2(kCell * 0.75f, 0);
    Block(lay, "Inlet", in, {kCell * 0.5f, kBar}, kWet);
    Block(lay, "InletCap", in - glm::vec2(kCell * 0.25f, 0), {18, 44}, {0.95f, 0.72f, 0.2f, 1});
    Block(lay, "Outlet", out, {kCell * 0.5f, kBar}, kDry);
    Block(lay, "OutletCap", out + glm::vec2(kCell * 0.25f, 0), {18, 44}, {0.95f, 0.72f, 0.2f, 1});

    for (size_t i = 0; i < l.cells.size(); ++i) {
        const PipeLayout::Cell& cell = l.cells[i];
        engine::GameObject& o = app().CreateObject("Pipe" + std::to_string(i), &lay);
        o.AddComponent<ui::RectTransform>().Place({0.5f, 0.5f}, at(cell.col, cell.row),
                                                  {kCell - 10, kCell - 10});
        auto& tile = o.AddComponent<ui::Image>();
        tile.color = {0.17f, 0.23f, 0.32f, 1};
        tile.shape = ui::ImageShape::Rect;
        const float h = (kCell - 10) / 2;
        if (cell.straight) {
            Block(o, "Bar", {0, 0}, {kCell - 10, kBar}, kDry);
        } else {
            // Joins east and north at 0 degrees.
            Block(o, "East", {h / 2, 0}, {h, kBar}, kDry);
            Block(o, "North", {0, h / 2}, {kBar, h}, kDry);
            // The two arms meet at the centre and leave the outer corner of the bend open; this
            // square fills it.
            Block(o, "Joint", {0, 0}, {kBar, kBar}, kDry);
        }
        auto& p = o.AddComponent<PipeScript>();
        p.owner = this;
        p.solvedAngle = cell.solved;
        p.symmetry = cell.straight ? 180.0f : 360.0f;
        // Turns the piece back by the number of taps needed to solve it. With solved 0, turns 1
        // and direction -1 it starts at 90, and one tap brings it to 0.
        p.startAngle = cell.solved - static_cast<float>(p.rotationDirection * cell.turns) * 90.0f;
        pieces.push_back(&p);
    }
    return lay;
}

void PipeSwitchTask::Tap(PipeScript& piece) {
    if (rotating || levelComplete) return;
    rotating = true;
    // The lock is released by time, not by the tween, so it also opens again after a tap on a
    // piece that is not movable.
    Invoke(kTapGap, [this] { rotating = false; });
    if (auto* src = gameObject().GetComponent<engine::AudioSource>())
        if (auto clip = engine::Audio::Of(app()).Clip("click")) src->PlayOneShot(clip);
    piece.RotateObj();
}

void PipeSwitchTask::Update() {
    if (app().time().time() <= nextCheckTime) return;
    // Advancing from the planned time rather than from now keeps the checks evenly spaced.
    nextCheckTime += delay;
    if (pieces.empty()) return;
    for (PipeScript* p : pieces)
        if (!p->completed) {
            levelComplete = false;
            return;
        }
    // Lets FinishTask run once per puzzle; from here on Tap ignores presses until Clear resets the
    // flag.
    if (!levelComplete) {
        levelComplete = true;
        FinishTask();
    }
}

void PipeSwitchTask::FinishTask() {
    if (TaskManager* tm = TaskManager::instance(); tm && !tm->TaskEnd()) tm->SetTaskEnd(true);
}
