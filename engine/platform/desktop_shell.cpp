/*
 * Starts xdg-open as a child process for addresses that pass IsOpenableUrl, remembers each child
 * until its exit is collected, and puts text on SDL's clipboard.
 */
#include "engine/platform/desktop_shell.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>


#include "engine/core/log.h"

extern char** environ;

namespace engine::platform {

bool DesktopShell::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        log::Warn("shell: refused to open '{}'", url);
        return false;
    }
    // Collecting earlier openers on each call keeps finished ones from piling up as zombies.
    Reap();
    std::string prog = "xdg-open";
    // The argument array takes non-const pointers, hence the writable copies.
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::Warn("shell: cannot start xdg-open for {} (error {})", url, rc);
        return false;
    }
    m_children.push_back(pid);
    log::Info("shell: opened {}", url);
    return true;
}

// xdg-open hands the address to the browser and exits; its exit is collected without waiting.
void DesktopShell::Reap() {
    // waitpid returns 0 only while the child still runs; a collected child and an error both drop
    // the entry.
    std::erase_if(m_children, [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

DesktopShell::~DesktopShell() { Reap(); }

bool DesktopShell::SetClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        log::Warn("shell: clipboard unavailable: {}", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine::platform
