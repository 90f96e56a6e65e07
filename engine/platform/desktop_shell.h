#pragma once
// The desktop shell: web addresses go to xdg-open, started directly (no
// command interpreter sees the address), text goes to SDL's clipboard.

#include <vector>

#include "engine/core/shell.h"

namespace engine::platform {

class DesktopShell : public Shell {
public:
    bool OpenUrl(const std::string& url) override;
    bool SetClipboard(const std::string& text) override;
    ~DesktopShell() override;

private:
    void Reap();
    std::vector<int> m_children;  // openers started and not yet reaped
};

}  // namespace engine::platform
