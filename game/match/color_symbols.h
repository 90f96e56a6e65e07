#pragma once
// The colour-blind aid: every colour of the palette also has a symbol (an icon
// of the icon font), shown before the player's name on the name label, the
// meeting row and the chat line, and on the appearance panel's buttons, while
// the stored setting is on. Several palette colours look alike to players
// with a colour-vision deficiency; the symbols tell them apart (docs/menu.md).

#include <string>
#include <vector>

namespace engine {
class App;
}

namespace ColorSymbols {

/// Stored setting: 1 shows the symbols.
inline constexpr const char* kPrefKey = "ColorSymbols";

/// One icon code point per palette colour, in palette order; distinct.
const std::vector<unsigned>& Codepoints();
/// The symbol of a colour index as UTF-8; colours past the list wrap round; "" below 0.
std::string Symbol(int colorIndex);
/// `name` with the colour's symbol before it while the setting is on.
std::string Mark(engine::App& app, int colorIndex, const std::string& name);

bool Enabled(engine::App& app);
void SetEnabled(engine::App& app, bool on);

/// Puts the symbols into the icon font's glyph set; call before the window opens.
void RegisterIcons();

}  // namespace ColorSymbols
