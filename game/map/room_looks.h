#pragma once
// How each room of a map is dressed, from data (`assets/data/looks.json`): the
// floor pattern, the trim colour, what the grid's blocks and low cells become,
// pipes, the moving sea light on the floor, the room's ambience and the sound
// of steps on its floor; plus the scene's atmosphere (hemisphere ambient, fog,
// key light, the seabed). A map room names its look with `look=<name>`; rooms
// without one take the default (corridors the corridor look).

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class App;
namespace map {
struct RoomDef;
}
}  // namespace engine
struct MapRoom;

struct RoomLook {
    std::string name;
    /// Floor pattern: tiles, plate, grating, planks, rubber, carpet.
    std::string floor = "plate";
    glm::vec3 trim{0.56f, 0.64f, 0.7f};
    /// What the room's free-standing wall blocks are dressed as: crates, machines, lockers.
    std::string blocks;
    /// What its low cells carry: plants, benches, counters, beds, consoles.
    std::string lows;
    /// What hangs on its walls here and there: valves (wheels and gauges), screens.
    std::string walls;
    /// Its floor stands under water (a water surface over every floor cell).
    bool flooded = false;
    /// Pipes run along its walls under the ceiling.
    bool pipes = false;
    /// Strength of the sea light moving on its floor.
    float caustics = 0.15f;
    /// Ambience loop and step sound names (game/ui/room_sounds).
    std::string ambience = "hum";
    std::string steps = "metal";
};

struct MapAtmosphere {
    glm::vec3 sky{0.49f, 0.58f, 0.68f};
    glm::vec3 ground{0.23f, 0.3f, 0.34f};
    glm::vec3 fog{0.02f, 0.1f, 0.18f};
    float fogDensity = 0.045f;
    float fogStart = 18;
    glm::vec3 caustic{0.37f, 0.72f, 0.8f};
    glm::vec3 sun{1.0f, 0.95f, 0.86f};
    float sunIntensity = 0.72f;
    glm::vec3 seabed{0.14f, 0.27f, 0.35f};
};

class RoomLooks {
public:
    static constexpr std::string_view kPath = "data/looks.json";
    static constexpr std::string_view kFloorPatterns[] = {"tiles",  "plate",  "grating",
                                                          "planks", "rubber", "carpet"};

    /// The App's looks, loaded once from the assets; a missing or bad file is logged and the
    /// built-in defaults stand in.
    static const RoomLooks& Of(engine::App& app);
    /// Parses the file's text; problems go to `errors` (bad entries are skipped, never fatal).
    static RoomLooks Parse(std::string_view text, std::vector<std::string>& errors);

    /// The look of a room: its named look, else the default (or the corridor look).
    const RoomLook& For(const MapRoom& room) const;
    /// The same for a room line of any map file (maps other than the base).
    const RoomLook& For(const engine::map::RoomDef& room) const;
    const RoomLook* Find(std::string_view name) const;

    MapAtmosphere atmosphere;
    std::map<std::string, RoomLook, std::less<>> looks;
    std::string defaultLook = "station";
    std::string corridorLook = "corridor";

private:
    const RoomLook& Resolve(const std::string& name, const std::string& look, bool corridor) const;
    RoomLook m_fallback;
};
