/*
 * Turns the designer JSON into a checked GameData and keeps one copy per App. Asset() is the way
 * in: on first use it reads the file and hands the text to FromJson, and if either step fails it
 * logs the reason and stores BuiltIn() instead. FromJson gathers field errors in one Reader, which
 * keeps only the first, and then applies the rules that compare lists with each other. The static
 * accessors such as mode() and setting() are separate from that path: they expose a per-App record
 * and load nothing.
 */
#include "game/match/game_data.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

#include "engine/core/app.h"
#include "engine/core/log.h"

using nlohmann::json;

namespace {

// Both pointers start null and loading the asset does not fill them, so code that reads them must
// expect null until someone assigns them. Neither is owned here.
struct GameDataStatics {
    NetworkMode mode = NetworkMode::Online;
    GameSetting* setting = nullptr;
    GameData* data = nullptr;
    std::string NickName;
    int currentSkin = 0;
    int currentAvatar = 0;
    int AiKillRatio = 5;
    int AiTaskSubmitRatio = 5;
};

// Looked up again on each call, so the values belong to whichever App is current at that moment.
GameDataStatics& S() { return engine::App::Current().Statics<GameDataStatics>(); }

// An empty `asset` means nothing was loaded or supplied yet; until then `builtIn` says nothing.
struct AssetHolder {
    std::optional<GameData> asset;
    bool builtIn = false;  // the file was missing or refused
};

/// The range a designer number must lie in (documented in assets/data/README.md).
struct Range {
    // Both ends belong to the range unless loOpen is set: {0, 10, true} takes 0.01 and 10 but
    // refuses 0.
    double lo, hi;
    bool loOpen = false;  ///< lo itself is outside
};

// Whole numbers of designer data that have no tighter range of their own.
constexpr Range kCount{0, 1e9};
constexpr Range kSeconds{0, 600};
constexpr Range kRatio{0, 10};

// Writes the range in interval notation for error messages: {0, 600} becomes "[0, 600]" and {0,
// 10, true} becomes "(0, 10]".
std::string RangeText(const Range& r) {
    auto num = [](double v) {
        std::string t = std::to_string(v);
        // std::to_string gives six decimals, and the point stops the trimming from eating real
        // zeros: "600.000000" becomes "600.", and the next line drops the point.
        t.erase(t.find_last_not_of('0') + 1);
        if (!t.empty() && t.back() == '.') t.pop_back();
        return t;
    };
    return std::string(r.loOpen ? "(" : "[") + num(r.lo) + ", " + num(r.hi) + "]";
}

// Reads typed fields and remembers the first error with its field path.
class Reader {
public:
    // Stays empty while everything read so far was good; FromJson refuses the whole document once
    // it is set.
    std::optional<std::string> error;

    // Later errors are dropped, so the message names the first bad field in reading order. Reading
    // may go on after a failure, because the result is thrown away anyway.
    void Fail(const std::string& path, const std::string& what) {
        if (!error) error = "field '" + path + "' " + what;
    }

    bool InRange(const std::string& path, double v, const Range& r) {
        // NaN would pass these comparisons, which is why Scalar tests for finite values before it
        // calls this.
        if (v < r.lo || v > r.hi || (r.loOpen && v <= r.lo)) {
            Fail(path, "is out of its range " + RangeText(r) + ": " + json(v).dump());
            return false;
        }
        return true;
    }

    // The type of `out` picks the branch at compile time. A missing key or a refused value leaves
    // `out` untouched, so the member's default survives. `range` matters only to numbers; booleans
    // and strings ignore it.
    template <class T>
    void Scalar(const json& obj, const char* key, T& out, const std::string& prefix = {},
                const Range& range = kCount) {
        auto it = obj.find(key);
        if (it == obj.end()) return;  // optional: the default stays
        const std::string path = prefix + key;
        // Tested before the integer branch because bool counts as an integral type too.
        if constexpr (std::is_same_v<T, bool>) {
            if (!it->is_boolean()) return Fail(path, "must be true or false");
            out = it->get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            // A value written as 3.0 is stored as floating point by the JSON library and is
            // refused here; only 3 passes.
            if (!it->is_number_integer()) return Fail(path, "must be a whole number");
            // Checked as written, before any conversion could cut it down.
            const double v = it->is_number_unsigned() ? double(it->get<unsigned long long>())
                                                      : double(it->get<long long>());
            if (!InRange(path, v, range)) return;
            // Narrowing is harmless only after the range test: 4294967298 cast to a 32-bit int
            // would turn into 2, but as a double it is above 1e9 and has been refused by now.
            out = static_cast<T>(it->get<long long>());
        } else if constexpr (std::is_floating_point_v<T>) {
            // Whole numbers are welcome too, so 5 and 5.0 both work for a floating-point field.
            if (!it->is_number()) return Fail(path, "must be a number");
            const double v = it->get<double>();
            if (!std::isfinite(v)) return Fail(path, "must be finite");
            if (!InRange(path, v, range)) return;
            out = static_cast<T>(v);
        } else {
            if (!it->is_string()) return Fail(path, "must be a string");
            out = it->get<std::string>();
        }
    }

    // Replaces `out` with the array's entries, checking each one's type. `required` demands both
    // that the key exists and that the list has entries; an optional list may be absent or empty.
    // After a bad entry `out` holds just the entries before it, which does not matter since the
    // error discards the document.
    template <class T>
    void List(const json& obj, const char* key, std::vector<T>& out, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(key, "is missing");
            return;
        }
        if (!it->is_array()) return Fail(key, "must be a list");
        // Defaults are dropped only now, when the key is known to hold an array.
        out.clear();
        for (size_t i = 0; i < it->size(); ++i) {
            const json& v = (*it)[i];
            const std::string path = std::string(key) + "[" + std::to_string(i) + "]";
            if constexpr (std::is_same_v<T, bool>) {
                if (!v.is_boolean()) return Fail(path, "must be true or false");
                out.push_back(v.get<bool>());
            } else if constexpr (std::is_integral_v<T>) {
                if (!v.is_number_integer()) return Fail(path, "must be a whole number");
                const double n = v.is_number_unsigned() ? double(v.get<unsigned long long>())
                                                        : double(v.get<long long>());
                // kCount starts at 0, so negative entries fail here.
                if (!InRange(path, n, kCount)) return;
                out.push_back(static_cast<T>(v.get<long long>()));
            } else {
                if (!v.is_string()) return Fail(path, "must be a string");
                out.push_back(v.get<std::string>());
            }
        }
        if (required && out.empty()) Fail(key, "must not be empty");
    }

    // The object itself must be there, but each value inside is optional and keeps its GameSetting
    // default. The prefix makes errors read like 'defaultsetting10online.KillCoolDown'.
    void Setting(const json& obj, const char* key, GameSetting& s) {
        auto it = obj.find(key);
        if (it == obj.end()) return Fail(key, "is missing");
        if (!it->is_object()) return Fail(key, "must be an object");
        const std::string p = std::string(key) + ".";
        Scalar(*it, "speedmultiple", s.speedmultiple, p, Range{0, 10, true});
        Scalar(*it, "DisscussionTime", s.DisscussionTime, p, kSeconds);
        Scalar(*it, "DoorLockTime", s.DoorLockTime, p, kSeconds);
        Scalar(*it, "VotingTime", s.VotingTime, p, kSeconds);
        Scalar(*it, "EmergencyCooldown", s.EmergencyCooldown, p, kSeconds);
        Scalar(*it, "SabotageCooldown", s.SabotageCooldown, p, kSeconds);
        Scalar(*it, "KillCoolDown", s.KillCoolDown, p, kSeconds);
        Scalar(*it, "TaskMultiplier", s.TaskMultiplier, p, Range{0, 100});
    }
};

// Converts #RRGGBB or #RRGGBBAA to components from 0 to 1, or returns nothing for another length,
// a missing '#' or a non-hex digit. "#D81B60" gives 216, 27, 96 and the default alpha 255, so
// about 0.847, 0.106, 0.376 and 1.
std::optional<glm::vec4> ParseHex(const std::string& hex) {
    if (hex.size() != 7 && hex.size() != 9) return std::nullopt;
    if (hex[0] != '#') return std::nullopt;
    unsigned v[4] = {0, 0, 0, 255};
    // Seven characters make three rounds and nine make four; with three, v[3] keeps its 255 and
    // the colour is opaque.
    for (size_t i = 0; i < (hex.size() - 1) / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char c = hex[1 + i * 2 + k];
            // Makes room for the next digit: for "D8" the first round leaves 0xD, which shifts to
            // 0xD0 and takes the 8.
            byte <<= 4;
            if (c >= '0' && c <= '9') byte |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') byte |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') byte |= unsigned(c - 'A' + 10);
            else return std::nullopt;
        }
        v[i] = byte;
    }
    return glm::vec4(float(v[0]), float(v[1]), float(v[2]), float(v[3])) / 255.0f;
}

}  // namespace

// These accessors return references, so callers assign through them, as GameManager::Awake does
// with data().
NetworkMode& GameData::mode() { return S().mode; }
GameSetting*& GameData::setting() { return S().setting; }
GameData*& GameData::data() { return S().data; }
std::string& GameData::NickName() { return S().NickName; }
int& GameData::currentSkin() { return S().currentSkin; }
int& GameData::currentAvatar() { return S().currentAvatar; }
int& GameData::AiKillRatio() { return S().AiKillRatio; }
int& GameData::AiTaskSubmitRatio() { return S().AiTaskSubmitRatio; }

engine::Result<GameData> GameData::FromJson(std::string_view text) {
    // With exceptions off, bad syntax yields a discarded value, which the next line turns into an
    // error result.
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return engine::Error{"not valid JSON"};
    if (!doc.is_object()) return engine::Error{"the top level must be an object"};

    GameData d;
    Reader r;
    r.List(doc, "skin", d.skin, false);
    r.List(doc, "previewskin", d.previewskin, false);
    r.List(doc, "ghostskin", d.ghostskin, false);

    if (auto it = doc.find("skincolors"); it == doc.end()) {
        r.Fail("skincolors", "is missing");
    } else if (!it->is_array() || it->empty()) {
        r.Fail("skincolors", "must be a non-empty list");
    } else {
        // Also stops for an error left by an earlier list, since the document is already refused
        // by then.
        for (size_t i = 0; i < it->size() && !r.error; ++i) {
            const json& c = (*it)[i];
            const std::string path = "skincolors[" + std::to_string(i) + "]";
            // The tests run in this order because the const operator[] may only be used on a key
            // that exists.
            if (!c.is_object() || !c.contains("rgb") || !c["rgb"].is_string()) {
                r.Fail(path, "must be an object with a string \"rgb\" such as \"#D81B60\"");
                break;
            }
            auto rgba = ParseHex(c["rgb"].get<std::string>());
            if (!rgba) {
                r.Fail(path + ".rgb", "must be #RRGGBB or #RRGGBBAA");
                break;
            }
            PlayerColor pc;
            pc.rgba = *rgba;
            // A missing or non-string name is no error; the colour just keeps an empty name.
            if (c.contains("name") && c["name"].is_string()) pc.name = c["name"].get<std::string>();
            d.skincolors.push_back(pc);
        }
    }

    r.List(doc, "AiNames", d.AiNames, true);
    r.List(doc, "RandomRoomsNames", d.RandomRoomsNames, false);
    r.List(doc, "RegionsList", d.RegionsList, true);
    r.List(doc, "Max_CCU", d.Max_CCU, false);
    r.Scalar(doc, "ImposterCountTest", d.ImposterCountTest, {}, Range{0, 30});
    // The 30-player quick match has its own count; without one it uses the 10-player count.
    d.ImposterCountTest30 = d.ImposterCountTest;
    // Reads over the copy made above. A file with only ImposterCountTest 3 therefore gets 3 here
    // as well, and copying after this line would wipe out the file's own value.
    r.Scalar(doc, "ImposterCountTest30", d.ImposterCountTest30, {}, Range{0, 30});
    r.Scalar(doc, "BotCountOffline", d.BotCountOffline, {}, Range{0, 30});
    r.Scalar(doc, "ImposterCountOffline", d.ImposterCountOffline, {}, Range{0, 30});
    r.List(doc, "animators", d.animators, false);
    r.List(doc, "fall_animator", d.fall_animator, false);
    r.List(doc, "dead_anim", d.dead_anim, false);
    r.List(doc, "charavatar", d.charavatar, true);
    r.Setting(doc, "defaultsettingFreePlay", d.defaultsettingFreePlay);
    r.Setting(doc, "defaultsetting10online", d.defaultsetting10online);
    r.Setting(doc, "defaultsetting30online", d.defaultsetting30online);
    r.Setting(doc, "defaultsetting10offline", d.defaultsetting10offline);
    r.Setting(doc, "defaultsetting30offline", d.defaultsetting30offline);
    r.Setting(doc, "defaultsettingMissions", d.defaultsettingMissions);

    if (auto it = doc.find("OfflineAiSetting10"); it == doc.end()) {
        r.Fail("OfflineAiSetting10", "is missing");
    } else if (!it->is_array() || it->empty()) {
        r.Fail("OfflineAiSetting10", "must be a non-empty list");
    } else {
        for (size_t i = 0; i < it->size() && !r.error; ++i) {
            const json& e = (*it)[i];
            const std::string p = "OfflineAiSetting10[" + std::to_string(i) + "].";
            if (!e.is_object()) {
                // Cuts the trailing dot, so the error names "OfflineAiSetting10[2]" and not
                // "OfflineAiSetting10[2].".
                r.Fail(p.substr(0, p.size() - 1), "must be an object");
                break;
            }
            // Fresh for each entry, so values left out fall back to the OfflineAiSet defaults and
            // not to the previous entry.
            OfflineAiSet set;
            r.Scalar(e, "AiTaskSubmitRatio", set.AiTaskSubmitRatio, p, kRatio);
            r.Scalar(e, "AiKillRatio", set.AiKillRatio, p, kRatio);
            r.Scalar(e, "KillCoolDown", set.KillCoolDown, p, kSeconds);
            d.OfflineAiSetting10.push_back(set);
        }
    }

    r.Scalar(doc, "CustomAiSkin", d.CustomAiSkin);
    r.Scalar(doc, "BotCount", d.BotCount, {}, Range{0, 30});
    r.List(doc, "Ai_colors", d.Ai_colors, false);
    r.List(doc, "Ai_Avatars", d.Ai_Avatars, false);
    r.List(doc, "Ai_imposter", d.Ai_imposter, false);
    r.Scalar(doc, "TimeOut", d.TimeOut, {}, Range{0, 3600});

    // Has to come before the cross-list rules: after an error some lists are missing or half
    // filled, and comparing them would blame the wrong field.
    if (r.error) return engine::Error{*r.error};

    // Cross-field rules that would otherwise index past a list at run time.
    auto perAvatar = [&](const char* name, const std::vector<std::string>& v) -> std::optional<std::string> {
        // An empty list counts as not given and passes. A filled one must match exactly: with 4
        // avatars, 3 skins are refused.
        if (!v.empty() && v.size() != d.charavatar.size())
            return std::string("field '") + name + "' must have one entry per avatar in 'charavatar' (" +
                   std::to_string(d.charavatar.size()) + ")";
        return std::nullopt;
    };
    for (auto [name, list] : {std::pair{"skin", &d.skin}, {"previewskin", &d.previewskin},
                              {"ghostskin", &d.ghostskin}, {"animators", &d.animators},
                              {"fall_animator", &d.fall_animator}, {"dead_anim", &d.dead_anim}})
        if (auto e = perAvatar(name, *list)) return engine::Error{*e};
    // With 6 colours the indices 0 to 5 pass and 6 is refused.
    for (size_t i = 0; i < d.Ai_colors.size(); ++i)
        if (d.Ai_colors[i] < 0 || d.Ai_colors[i] >= int(d.skincolors.size()))
            return engine::Error{"field 'Ai_colors[" + std::to_string(i) + "]' is not a colour index"};
    for (size_t i = 0; i < d.Ai_Avatars.size(); ++i)
        if (d.Ai_Avatars[i] < 0 || d.Ai_Avatars[i] >= d.AvatarCount())
            return engine::Error{"field 'Ai_Avatars[" + std::to_string(i) + "]' is not an avatar index"};
    // Only a warning: the data is still accepted, so code that reads Max_CCU by region index must
    // check its size.
    if (!d.Max_CCU.empty() && d.Max_CCU.size() != d.RegionsList.size())
        engine::log::Warn("game data: 'Max_CCU' has {} entries for {} regions", d.Max_CCU.size(),
                          d.RegionsList.size());
    return d;
}

// Does not go through FromJson, so an edit here must keep that function's rules by hand: colours,
// avatars, bot names, regions and offline AI sets may not be empty. The per-avatar lists stay
// empty, which those rules allow.
GameData GameData::BuiltIn() {
    GameData d;
    const char* colours[][2] = {{"Blue", "#1E63E9"}, {"Orange", "#F08A00"}, {"Green", "#1B9E3E"},
                                {"Pink", "#E8489A"}, {"Yellow", "#F5D000"}, {"Purple", "#7B3FD1"}};
    // The optional is unwrapped without a test, so each literal above must stay in a form that
    // ParseHex accepts.
    for (auto& c : colours) d.skincolors.push_back({c[0], *ParseHex(c[1])});
    d.charavatar = {"Pawn", "Tall", "Round", "Cap"};
    for (int i = 1; i <= 31; ++i) d.AiNames.push_back("Bot " + std::to_string(i));
    d.RegionsList = {"eu"};
    d.Max_CCU = {1000};
    d.RandomRoomsNames = {"Deep Room"};
    d.OfflineAiSetting10 = {OfflineAiSet{}};
    return d;
}

// Takes the asset as given, without FromJson's checks. Called before the first Asset(), it keeps
// the file from being read at all; called later, it overwrites the held object in place, so
// references handed out earlier see the new values.
void GameData::Use(engine::App& app, GameData asset) {
    auto& holder = app.Statics<AssetHolder>();
    holder.asset = std::move(asset);
    holder.builtIn = false;
}

bool GameData::AssetIsBuiltIn(engine::App& app) {
    // Forces the load first, because the flag is only set there; without this call the answer
    // would be false before first use.
    Asset(app);
    return app.Statics<AssetHolder>().builtIn;
}

// Whatever the first call stores stays, the fallback included, so a bad file is logged once and
// not tried again. Later calls return the same object.
GameData& GameData::Asset(engine::App& app) {
    auto& holder = app.Statics<AssetHolder>();
    if (holder.asset) return *holder.asset;
    if (auto text = app.resources().ReadText(kAssetPath)) {
        auto parsed = FromJson(*text);
        if (parsed) {
            holder.asset = std::move(parsed.value());
            return *holder.asset;
        }
        engine::log::Error("{}: {}; using built-in game data", kAssetPath, parsed.error());
    } else {
        engine::log::Error("{} could not be read; using built-in game data", kAssetPath);
    }
    holder.asset = BuiltIn();
    holder.builtIn = true;
    return *holder.asset;
}
