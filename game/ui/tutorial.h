#pragma once
// `Tutorial`: a paged panel whose pages slide in and out, with one indicator
// per page (the current one enlarged) and back/forward controls shown only
// where there is somewhere to go.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/tween/ease.h"

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
}
}  // namespace engine

class Tutorial : public engine::Component {
public:
    engine::GameObject* previous = nullptr;
    engine::GameObject* next = nullptr;
    std::vector<engine::GameObject*> Pages;
    std::vector<engine::GameObject*> tutBut;
    engine::Ease easeIn = engine::Ease::OutQuad;
    engine::Ease easeOut = engine::Ease::InQuad;
    float moveTime = 0.3f;
    glm::vec2 OutPos{-900, 0};
    glm::vec2 CenterPos{0, 0};
    glm::vec2 InPos{900, 0};
    float but_Scale = 1.5f;
    bool pagedirectionfwd = true;
    /// Raised with the new page when the page changes.
    engine::Event<int> pageChanged;

    int currentPage() const { return _page; }
    /// Goes to `page` as OpenPage does, without clamping.
    void setCurrentPage(int page);
    int previousPage() const { return _previouspage; }

    void NextPage();
    void PreviousPage();
    void OpenPage(int _cur);
    void AnimatePage(int _cur);
    void moveInImg(engine::GameObject& page);
    void moveOutImg(engine::GameObject& page);
    void MoveUI(engine::ui::RectTransform& rect, glm::vec2 position, engine::Ease ease, bool v);

    void Start() override;

private:
    int _page = 0;
    int _previouspage = 0;
};
