#include "game/match/color_symbols.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/ui/factory.h"

namespace ColorSymbols {

const std::vector<unsigned>& Codepoints() {
    // Shapes first (the colours most often confused get the plainest, most different ones),
    // then pictures; all from the Material icon font.
    static const std::vector<unsigned> codes = {
        0xe838,  // star            Blue
        0xe87d,  // heart           Orange
        0xe3a6,  // disc            Green
        0xe047,  // square          Pink
        0xe86b,  // triangle        Yellow
        0xe145,  // plus            Purple
        0xe5cd,  // cross           Cyan
        0xe3e7,  // bolt            Red
        0xe2bd,  // cloud           White
        0xe430,  // sun             Black
        0xe3a8,  // moon            Brown
        0xe91d,  // paw             Lime
        0xe405,  // note            Navy
        0xe88a,  // house           Peach
        0xe868,  // bug             Teal
        0xe869,  // wrench          Lavender
        0xe87b,  // puzzle          Maroon
        0xeb3b,  // snowflake       Sand
        0xe545,  // flower          Sky
        0xe0da,  // key             Olive
        0xe897,  // lock            Coral
        0xe8f4,  // eye             Grey
        0xe7f4,  // bell            Mint
        0xe153,  // flag            Plum
        0xe866,  // bookmark        Gold
        0xeb3d,  // infinity        Rose
        0xe80e,  // flame           Forest
        0xeb3e,  // umbrella        Rust
        0xe87c,  // face            Ice
        0xe7e9,  // cake            Indigo
        0xe541,  // cup             Salmon
        0xe532,  // boat            Slate
    };
    return codes;
}

std::string Symbol(int colorIndex) {
    if (colorIndex < 0) return {};
    const auto& codes = Codepoints();
    return engine::ui::Utf8(codes[static_cast<size_t>(colorIndex) % codes.size()]);
}

std::string Mark(engine::App& app, int colorIndex, const std::string& name) {
    if (colorIndex < 0 || !Enabled(app)) return name;
    return Symbol(colorIndex) + " " + name;
}

bool Enabled(engine::App& app) { return app.prefs().GetInt(kPrefKey, 0) != 0; }

void SetEnabled(engine::App& app, bool on) { app.prefs().SetInt(kPrefKey, on ? 1 : 0); }

void RegisterIcons() {
    auto& all = engine::ui::IconCodepoints();
    for (unsigned code : Codepoints())
        if (std::find(all.begin(), all.end(), code) == all.end()) all.push_back(code);
}

}  // namespace ColorSymbols
