#include "engine/ui/graphics.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine::ui {

RectTransform& Graphic::rectTransform() const {
    if (!m_rect) {
        m_rect = gameObject().GetComponent<RectTransform>();
        if (!m_rect) {
            // An interface graphic on a plain object: give it a rect rather than crash.
            log::Warn("graphic on '{}' has no RectTransform; adding one", gameObject().name());
            m_rect = &gameObject().AddComponent<RectTransform>();
        }
    }
    return *m_rect;
}

}  // namespace engine::ui
