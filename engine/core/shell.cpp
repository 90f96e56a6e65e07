/*
 * Gives each App one shell, kept in its statics and created as a logging one on first use, and
 * holds the address check LoggingShell applies before it records a request.
 */
#include "engine/core/shell.h"

#include "engine/core/app.h"
#include "engine/core/log.h"

namespace engine {

namespace {
struct ShellSlot {
    std::unique_ptr<Shell> shell;
};
}  // namespace

Shell& Shell::Of(App& app) {
    auto& slot = app.Statics<ShellSlot>();
    if (!slot.shell) slot.shell = std::make_unique<LoggingShell>();
    return *slot.shell;
}

void Shell::Install(App& app, std::unique_ptr<Shell> shell) {
    // Frees the previous shell, so references obtained from Of end here; after a null one, Of
    // creates a new LoggingShell.
    app.Statics<ShellSlot>().shell = std::move(shell);
}

bool IsOpenableUrl(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up pass instead of comparing as negative.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool LoggingShell::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        log::Warn("shell: refused to open '{}'", url);
        return false;
    }
    log::Info("shell: open {}", url);
    opened.push_back(url);
    return true;
}

bool LoggingShell::SetClipboard(const std::string& text) {
    log::Info("shell: clipboard set ({} characters)", text.size());
    clipboard = text;
    ++clipboardWrites;
    return true;
}

}  // namespace engine
