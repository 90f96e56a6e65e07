#pragma once
// What the game asks of the operating system's shell: open a web address in
// the browser (or store), and put text on the clipboard. Headless Apps and
// tests keep the logging shell, which records the requests and opens nothing;
// the desktop loop installs a real one.

#include <memory>
#include <string>
#include <vector>

namespace engine {
class App;

class Shell {
public:
    virtual ~Shell() = default;
    /// Opens an http or https address; anything else is refused with a logged reason.
    virtual bool OpenUrl(const std::string& url) = 0;
    /// Places text on the clipboard; false when there is none.
    virtual bool SetClipboard(const std::string& text) = 0;

    /// The App's shell (the logging one until another is installed).
    static Shell& Of(App& app);
    static void Install(App& app, std::unique_ptr<Shell> shell);
};

/// Records every request and writes it to the log.
class LoggingShell : public Shell {
public:
    bool OpenUrl(const std::string& url) override;
    bool SetClipboard(const std::string& text) override;
    std::vector<std::string> opened;
    std::string clipboard;
    int clipboardWrites = 0;
};

/// An address a shell may hand to a browser: http(s), no spaces or control characters.
bool IsOpenableUrl(const std::string& url);

}  // namespace engine
