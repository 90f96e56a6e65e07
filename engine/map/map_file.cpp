/*
 * Turns the text of a map file into a MapFile and answers questions about it: cell kinds, rooms,
 * objects, and conversion between grid and world positions. ParseMap() cuts the text into lines,
 * tracks the current section and hands each line to the matching Parser method, which fills one
 * shared map and one shared error list. The legend has to come before the grid, because rows are
 * checked against it as they are read. Parsing goes on after a bad line so that one run can report
 * several problems, but a single error is enough to withhold the map.
 */
#include "engine/map/map_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace engine::map {

namespace {

// Bounds that keep a corrupt or hostile file from allocating without limit.
constexpr size_t kMaxFileBytes = 4u << 20;
// With both sides capped at 1024, cols() * rows() is at most 1,048,576, so the int cell indexes in
// GridReach and MergeCells cannot overflow.
constexpr int kMaxGridSide = 1024;
constexpr size_t kMaxObjects = 20000;

// '\r' is stripped at the end only, which lets files with CRLF line ends read like those with LF.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool IsComment(std::string_view s) { return s.size() >= 2 && s[0] == '/' && s[1] == '/'; }

bool IsIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    return std::all_of(s.begin(), s.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '_' || ch == '-' || ch == '.';
    });
}

// Accepts codes 33 to 126, which keeps every declared symbol inside the 128-entry index table. '/'
// is left out because a grid row starting with two of them would be skipped as a comment, and '"'
// because Tokenize() treats it as an opening quote.
bool IsSymbolChar(char ch) { return ch > ' ' && ch < 127 && ch != '/' && ch != '"'; }

// Splits on blanks; a token in double quotes keeps its blanks (no escapes).
bool Tokenize(std::string_view s, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        // A quote counts only at the start of a token. The line room . "Main Hall" #ff8000 gives
        // four tokens, the third without its quotes.
        if (s[i] == '"') {
            const size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            out.emplace_back(s.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
            out.emplace_back(s.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool ParseFloat(std::string_view s, float& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    // The whole token must be used up, so "1.5m" fails. from_chars also accepts "inf" and "nan",
    // and a NaN would slip through the range test in HeaderLine(), where both comparisons are
    // false for it.
    return ec == std::errc() && p == e && std::isfinite(out);
}

bool ParseColor(std::string_view s, glm::vec3& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data() + 1, s.data() + 7, v, 16);
    // from_chars stops at the first character that is not a hex digit, so the end check rejects
    // "#12345g". For "#ff8000" the bytes are 255, 128 and 0, giving about (1, 0.502, 0).
    if (ec != std::errc() || p != s.data() + 7) return false;
    out = glm::vec3(static_cast<float>((v >> 16) & 0xff), static_cast<float>((v >> 8) & 0xff),
                    static_cast<float>(v & 0xff)) /
          255.0f;
    return true;
}

}  // namespace

std::string_view CellKindName(CellKind kind) {
    switch (kind) {
        case CellKind::Void:
            return "void";
        case CellKind::Floor:
            return "floor";
        case CellKind::Wall:
            return "wall";
        case CellKind::Low:
            return "low";
        case CellKind::Door:
            return "door";
    }
    return "?";
}

std::string MapIssue::Describe(std::string_view file) const {
    std::string out(file);
    if (line > 0) out += fmt::format(":{}", line);
    out += ": ";
    if (!object.empty()) out += fmt::format("object '{}': ", object);
    out += message;
    return out;
}

std::string MapParseResult::Describe(std::string_view file) const {
    std::string out;
    for (const MapIssue& e : errors) {
        if (!out.empty()) out += '\n';
        out += e.Describe(file);
    }
    return out;
}

const SymbolDef* MapFile::Symbol(char s) const {
    const auto u = static_cast<unsigned char>(s);
    // The unsigned cast sends bytes above 127 past the end of the table rather than to a negative
    // index. An entry of -1 means the symbol was not declared.
    if (u >= m_symbolIndex.size() || m_symbolIndex[u] < 0) return nullptr;
    return &symbols[static_cast<size_t>(m_symbolIndex[u])];
}

const SymbolDef* MapFile::SymbolAt(int c, int r) const {
    if (!InGrid(c, r)) return nullptr;
    // InGrid() takes the width from row 0, so this access relies on all rows being equally long.
    // GridLine() reports any row that differs, and ParseMap() then returns no map.
    return Symbol(grid[static_cast<size_t>(r)][static_cast<size_t>(c)]);
}

CellKind MapFile::KindAt(int c, int r) const {
    const SymbolDef* s = SymbolAt(c, r);
    return s ? s->kind : CellKind::Void;
}

int MapFile::RoomAt(int c, int r) const {
    const SymbolDef* s = SymbolAt(c, r);
    return s && s->kind == CellKind::Floor ? s->room : -1;
}

// Also false outside the grid, where KindAt() gives Void, so callers can probe neighbours without
// a bounds test of their own.
bool MapFile::Walkable(int c, int r) const {
    const CellKind k = KindAt(c, r);
    return k == CellKind::Floor || k == CellKind::Door;
}

int MapFile::FindRoom(std::string_view n) const {
    for (size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].name == n) return static_cast<int>(i);
    return -1;
}

// The half cell moves from a cell's edge to its centre. With 4 columns, 4 rows and cell = 1,
// column 0 lies at x = -1.5 and column 3 at 1.5, while row 0 lies at z = 1.5 and row 3 at -1.5.
glm::vec3 MapFile::GridToWorld(glm::vec2 g, float y) const {
    const float x = (g.x + 0.5f - static_cast<float>(cols()) * 0.5f) * cell;
    const float z = (static_cast<float>(rows()) * 0.5f - g.y - 0.5f) * cell;
    return {x, y, z};
}

glm::vec2 MapFile::WorldToGrid(glm::vec3 w) const {
    return {w.x / cell + static_cast<float>(cols()) * 0.5f - 0.5f,
            static_cast<float>(rows()) * 0.5f - 0.5f - w.z / cell};
}

Cell MapFile::CellOf(glm::vec3 w) const {
    const glm::vec2 g = WorldToGrid(w);
    // Cell c spans c - 0.5 to c + 0.5 in grid units, hence the added half. floor is needed because
    // a cast rounds toward zero: with 4 columns of size 1, x = -2.2 gives -0.2 here, which must
    // become column -1 and not 0. The result is not clamped to the grid.
    return {static_cast<int>(std::floor(g.x + 0.5f)), static_cast<int>(std::floor(g.y + 0.5f))};
}

void MapFile::RectToWorld(const CellRect& rect, float y0, float height, glm::vec3& center,
                          glm::vec3& size) const {
    // Both ends are inclusive, so c0 = 1 and c1 = 2 put the middle at 1.5, on the edge between the
    // two cells, with a width of 2 cells.
    const glm::vec2 mid{(static_cast<float>(rect.c0 + rect.c1)) * 0.5f,
                        (static_cast<float>(rect.r0 + rect.r1)) * 0.5f};
    center = GridToWorld(mid, y0 + height * 0.5f);
    size = {static_cast<float>(rect.width()) * cell, height,
            static_cast<float>(rect.height()) * cell};
}

// The arguments are swapped compared with the usual atan2(y, x) so that the angle starts at north
// and grows toward east: (0, -1) gives 0, (1, 0) gives 90 and (-1, 0) gives -90. Only the
// direction matters, not the length.
float MapFile::GridYaw(glm::vec2 d) {
    // Grid +x is world +X (east), grid +y is world -Z (south).
    return glm::degrees(std::atan2(d.x, -d.y));
}

// Linear search by exact id. The pointer refers into the objects vector, so adding or removing
// objects, or destroying the map, can invalidate it; the same holds for the pointers from
// ObjectsOfKind().
const MapObject* MapFile::FindObject(std::string_view id) const {
    for (const MapObject& o : objects)
        if (o.id == id) return &o;
    return nullptr;
}

std::vector<const MapObject*> MapFile::ObjectsOfKind(std::string_view kind) const {
    std::vector<const MapObject*> out;
    for (const MapObject& o : objects)
        if (o.kind == kind) out.push_back(&o);
    return out;
}

// Holds the state of one parse. It sits outside the unnamed namespace because MapFile names
// engine::map::Parser as its friend, which gives AddSymbol() access to m_symbolIndex. A method
// that meets a bad line records an error and returns, so the map may be incomplete until
// ParseMap() has checked the error list.
struct Parser {
    MapFile map;
    std::vector<MapIssue> errors;

    void Error(int line, std::string message, std::string object = {}) {
        errors.push_back({line, std::move(object), std::move(message)});
    }

    bool AddSymbol(SymbolDef def) {
        const auto u = static_cast<unsigned char>(def.symbol);
        // Indexes the table without a bounds test, so def.symbol must have passed SymbolToken()
        // first. Floors, walls, low cells, doors and voids share this one table, which is why a
        // room cannot reuse a wall's symbol.
        if (map.m_symbolIndex[u] >= 0) {
            Error(def.line,
                  fmt::format("symbol '{}' is already defined on line {}", def.symbol,
                              map.symbols[static_cast<size_t>(map.m_symbolIndex[u])].line));
            return false;
        }
        // The index is the position the definition is about to take, so it has to be stored before
        // the push_back.
        map.m_symbolIndex[u] = static_cast<std::int16_t>(map.symbols.size());
        map.symbols.push_back(std::move(def));
        return true;
    }

    bool SymbolToken(int line, const std::string& tok, char& out) {
        if (tok.size() != 1 || !IsSymbolChar(tok[0])) {
            Error(line, fmt::format("'{}' is not a grid symbol (one printable character, not "
                                    "'/' or '\"')",
                                    tok));
            return false;
        }
        out = tok[0];
        return true;
    }

    void HeaderLine(int line, const std::vector<std::string>& t) {
        // Needs at least one token. ParseMap() ensures that by skipping blank lines before it
        // calls Tokenize().
        const std::string& key = t[0];
        auto number = [&](float& field, float lo, float hi) {
            float v = 0;
            // The field is written only after all the checks pass, so a rejected value leaves the
            // default or earlier one in place.
            if (t.size() != 2 || !ParseFloat(t[1], v) || v < lo || v > hi) {
                Error(line, fmt::format("'{}' takes one number between {} and {}", key, lo, hi));
                return;
            }
            field = v;
        };
        if (key == "map") {
            if (t.size() != 2 || !IsIdentifier(t[1]))
                Error(line, "'map' takes one name (letters, digits, '_', '-')");
            else
                map.name = t[1];
        } else if (key == "cell") {
            // The lower bound also keeps the cell size above zero, which WorldToGrid() needs
            // because it divides by it.
            number(map.cell, 0.1f, 10.0f);
        } else if (key == "wallHeight") {
            number(map.wallHeight, 0.1f, 50.0f);
        } else if (key == "lowHeight") {
            number(map.lowHeight, 0.05f, 50.0f);
        } else if (key == "symbol") {
            SymbolLine(line, t);
        } else if (key == "room") {
            RoomLine(line, t);
        } else {
            Error(line, fmt::format("unknown header line '{}' (expected map, cell, wallHeight, "
                                    "lowHeight, symbol, room, grid or objects)",
                                    key));
        }
    }

    void SymbolLine(int line, const std::vector<std::string>& t) {
        SymbolDef def;
        def.line = line;
        if (t.size() < 3 || !SymbolToken(line, t[1], def.symbol)) {
            // SymbolToken() has already reported a bad symbol, so only a line that is too short
            // needs a message here.
            if (t.size() < 3) Error(line, "'symbol' takes a character, a kind and maybe a layer");
            return;
        }
        const std::string& kind = t[2];
        if (kind == "wall" || kind == "low") {
            def.kind = kind == "wall" ? CellKind::Wall : CellKind::Low;
            if (t.size() != 4 || !IsIdentifier(t[3])) {
                Error(line, fmt::format("a {} symbol names its collider layer", kind));
                return;
            }
            def.layer = t[3];
        } else if (kind == "door" || kind == "void") {
            def.kind = kind == "door" ? CellKind::Door : CellKind::Void;
            if (t.size() != 3) {
                Error(line, fmt::format("a {} symbol takes nothing after its kind", kind));
                return;
            }
        } else {
            Error(line, fmt::format("unknown symbol kind '{}' (wall, low, door or void; floors "
                                    "are declared by 'room')",
                                    kind));
            return;
        }
        AddSymbol(std::move(def));
    }

    void RoomLine(int line, const std::vector<std::string>& t) {
        RoomDef room;
        room.line = line;
        if (t.size() < 4) {
            Error(line, "'room' takes a symbol, a quoted name, a #rrggbb tint and flags");
            return;
        }
        if (!SymbolToken(line, t[1], room.symbol)) return;
        room.name = t[2];
        if (room.name.empty() || room.name.size() > 48) {
            Error(line, "a room name has 1 to 48 characters");
            return;
        }
        if (!ParseColor(t[3], room.tint)) {
            Error(line, fmt::format("room tint '{}' is not #rrggbb", t[3]));
            return;
        }
        // Flags may come in any order. The prefix "look=" takes 5 of the 37 characters allowed,
        // which leaves 1 to 32 for the name.
        for (size_t i = 4; i < t.size(); ++i) {
            if (t[i] == "lockable")
                room.lockable = true;
            else if (t[i] == "corridor")
                room.corridor = true;
            else if (t[i].rfind("look=", 0) == 0 && t[i].size() > 5 && t[i].size() <= 37)
                room.look = t[i].substr(5);
            else {
                Error(line, fmt::format("unknown room flag '{}' (lockable, corridor, look=<name>)",
                                        t[i]));
                return;
            }
        }
        const int existing = map.FindRoom(room.name);
        if (existing >= 0) {
            Error(line, fmt::format("room \"{}\" is already defined on line {}", room.name,
                                    map.rooms[static_cast<size_t>(existing)].line));
            return;
        }
        SymbolDef def;
        def.symbol = room.symbol;
        def.kind = CellKind::Floor;
        // Points at the slot the room will take in the rooms vector. The room is appended only if
        // its symbol is accepted, since otherwise the list would hold a room that no symbol leads
        // to.
        def.room = static_cast<int>(map.rooms.size());
        def.line = line;
        if (AddSymbol(def)) map.rooms.push_back(std::move(room));
    }

    void GridLine(int line, std::string_view row) {
        if (map.grid.empty()) map.gridLine = line;
        const int r = static_cast<int>(map.grid.size());
        if (r >= kMaxGridSide || static_cast<int>(row.size()) > kMaxGridSide) {
            // The empty row added below moves the count past the limit, so surplus rows after the
            // first one stay silent unless they are too wide themselves.
            if (r == kMaxGridSide || static_cast<int>(row.size()) > kMaxGridSide)
                Error(line, fmt::format("the grid is larger than {} cells a side", kMaxGridSide));
            map.grid.emplace_back();
            return;
        }
        if (!map.grid.empty() && row.size() != map.grid[0].size())
            Error(line, fmt::format("grid row {} has {} cells, row 0 has {}", r, row.size(),
                                    map.grid[0].size()));
        for (size_t c = 0; c < row.size(); ++c) {
            // Looks the symbol up in the legend as read so far, which is complete by now because
            // header lines are not accepted once the grid has begun.
            if (!map.Symbol(row[c]))
                Error(line,
                      fmt::format("unknown symbol '{}' at column {} of grid row {}", row[c], c, r));
        }
        map.grid.emplace_back(row);
    }

    void ObjectLine(int line, std::string_view s, std::set<std::string, std::less<>>& ids) {
        if (map.objects.size() >= kMaxObjects) {
            // Works like the row limit: the blank object added below lifts the size to 20001, so
            // the message appears once however many lines follow.
            if (map.objects.size() == kMaxObjects)
                Error(line, fmt::format("more than {} objects", kMaxObjects));
            map.objects.emplace_back();
            return;
        }
        // Takes the next word off the front of s. It also stops at '{', so door d1{"w":2} splits
        // into door, d1 and the JSON even without a blank before the brace.
        auto token = [&]() {
            s = Trim(s);
            size_t end = 0;
            while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != '{') ++end;
            std::string_view t = s.substr(0, end);
            s.remove_prefix(end);
            return t;
        };
        MapObject obj;
        obj.line = line;
        obj.kind = std::string(token());
        obj.id = std::string(token());
        if (!IsIdentifier(obj.kind) || !IsIdentifier(obj.id)) {
            Error(line,
                  "an object line is: kind id {json} (kind and id are letters, digits, "
                  "'_', '-', '.')");
            return;
        }
        s = Trim(s);
        if (s.empty()) {
            obj.props = nlohmann::json::object();
        } else {
            // The last argument turns exceptions off; malformed JSON comes back as a discarded
            // value instead. Arrays, numbers and strings parse well but are refused, because props
            // is always an object.
            obj.props = nlohmann::json::parse(s, nullptr, false);
            if (obj.props.is_discarded() || !obj.props.is_object()) {
                Error(line, "the rest of the line is not one JSON object", obj.id);
                return;
            }
        }
        // Ids are recorded only once the rest of the line is valid, so a line with broken JSON
        // does not reserve its id, and each id in the set has an object that FindObject() can find
        // for the message.
        if (!ids.insert(obj.id).second) {
            const MapObject* first = map.FindObject(obj.id);
            Error(line,
                  fmt::format("duplicate id (first used on line {})", first ? first->line : 0),
                  obj.id);
            return;
        }
        map.objects.push_back(std::move(obj));
    }
};

MapParseResult ParseMap(std::string_view text, std::string fileName) {
    Parser p;
    p.map.file = std::move(fileName);
    // Checked before any line is read, so an oversized text costs no parsing work.
    if (text.size() > kMaxFileBytes) {
        p.Error(0, fmt::format("file is larger than {} bytes", kMaxFileBytes));
        return {std::nullopt, std::move(p.errors)};
    }
    enum class Section { Header, Grid, Objects } section = Section::Header;
    bool sawGrid = false;
    std::set<std::string, std::less<>> ids;
    std::vector<std::string> tokens;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const std::string_view line = Trim(raw);
        // Skipped lines have already been counted, so the numbers in messages match the file. A
        // blank line inside the grid is dropped too and does not become an empty row.
        if (line.empty() || IsComment(line)) {
            if (end == text.size()) break;
            continue;
        }
        // Section words are matched before the line goes to the current section, so a grid row
        // cannot consist of exactly the text grid or objects. A repeated grid line is an error,
        // yet its rows are still read and checked.
        if (line == "grid") {
            if (sawGrid) p.Error(lineNo, "a second 'grid' section");
            section = Section::Grid;
            sawGrid = true;
        } else if (line == "objects") {
            if (!sawGrid) p.Error(lineNo, "'objects' before the 'grid' section");
            section = Section::Objects;
        } else {
            switch (section) {
                case Section::Header:
                    if (!Tokenize(line, tokens))
                        p.Error(lineNo, "unterminated quoted text");
                    else
                        p.HeaderLine(lineNo, tokens);
                    break;
                case Section::Grid:
                    p.GridLine(lineNo, line);
                    break;
                case Section::Objects:
                    p.ObjectLine(lineNo, line, ids);
                    break;
            }
        }
        // Without a final newline, end is the text size and this was the last line. With one, a
        // last pass sees an empty line and leaves through the break above.
        if (end == text.size()) break;
    }
    if (p.map.name.empty()) p.Error(0, "no 'map <name>' line");
    if (p.map.grid.empty()) p.Error(0, "no grid rows");
    if (!p.errors.empty()) return {std::nullopt, std::move(p.errors)};
    return {std::move(p.map), {}};
}

}  // namespace engine::map
