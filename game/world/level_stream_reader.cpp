/*
 * Reads level JSON in a single pass, writing values straight into the Level as the parser meets
 * them, without building a JSON tree. The parser calls Handler for each token; a stack of places
 * and the latest key decide where a value belongs, and bit masks record which fields have come.
 * Anything but the plain shape makes a callback return false, which ends the parse. No reason is
 * given: LevelLoader::LoadLevelFile then turns to its ordinary reader, which words the problem or
 * accepts the file.
 */
#include "game/world/level_stream_reader.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/world/hex_grid.h"

namespace Korvane {

namespace {

using Json = nlohmann::json;

// Where the parser is in the level's structure.
enum class At {
    // Never pushed: an empty stack stands for it.
    Root,
    Layers,     // the "layers" list
    Layer,      // one layer object
    Island,     // its "island" object
    Cells,      // the "activeHexes" list
    Cell,       // one cell object
    Position,   // a cell's [x, y, z]
    Grid,       // a cell's [column, row]
    FieldSize,  // the level's [w, h]
    Enemies,    // "enemyPositions"
    Enemy,      // one [c, r] of it
    Skip,       // an unknown field's value, however deep
};

// State machine behind the parser's callbacks. Values go into the last layer, cell or enemy added,
// so each start callback must append its record before anything inside it arrives.
class Handler final : public nlohmann::json_sax<Json> {
public:
    explicit Handler(Level& level) : level_(level) {}

    bool Done() const { return done_; }

    bool null() override { return Scalar(); }
    bool boolean(bool) override { return Scalar(); }
    bool number_integer(number_integer_t v) override { return Integer(static_cast<long long>(v)); }
    bool number_unsigned(number_unsigned_t v) override {
        // Larger values do not fit a long long. As a double they can still serve as a position or
        // height, while a grid coordinate or type of that size is refused.
        return v > static_cast<number_unsigned_t>(std::numeric_limits<long long>::max())
                   ? Number(static_cast<double>(v))
                   : Integer(static_cast<long long>(v));
    }
    bool number_float(number_float_t v, const string_t&) override { return Number(v); }
    bool string(string_t& v) override {
        if (Skipping()) return true;
        if (top() == At::Cell && key_ == "type" && !(seen_ & kType)) {
            seen_ |= kType;
            if (v == "Ground") return SetType(0);
            if (v == "Border") return SetType(1);
            if (v == "Hidden") return SetType(2);
        }
        // An unknown type name or a second "type" ends here and is refused, because the key is a
        // known one.
        return Scalar();
    }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override {
        // Nested openings inside a skipped value are pushed too, so that each closing bracket pops
        // its own entry.
        if (Skipping()) return Push(At::Skip);
        switch (top()) {
            case At::Root:
                // The first object is the root itself and is not pushed. A later one at this level
                // is a field's value: skipped under an unknown key, refused under a known one.
                if (!started_) {
                    started_ = true;
                    return true;
                }
                break;
            case At::Layers:
                level_.layers.emplace_back();
                // One mask serves all layers, as layers never nest; it has to start clean for
                // each. The same goes for seen_ and cells.
                layerSeen_ = 0;
                return Push(At::Layer);
            case At::Layer:
                if (key_ == "island" && !(layerSeen_ & kIsland)) {
                    layerSeen_ |= kIsland;
                    return Push(At::Island);
                }
                break;
            case At::Cells:
                level_.layers.back().island.activeHexes.emplace_back();
                seen_ = 0;
                return Push(At::Cell);
            default:
                break;
        }
        return UnknownValue(At::Skip);
    }
    bool end_object() override {
        // With nothing left on the stack the root object is closing. "layers" must have come by
        // then, though the list may be empty.
        if (stack_.empty()) {
            done_ = true;
            return (rootSeen_ & kLayers) != 0;
        }
        const At closing = Pop();
        // All three fields are required: position (1) and type (4) without gridPosition make 5,
        // not 7, and the cell is refused.
        if (closing == At::Cell) return seen_ == (kPosition | kGrid | kType);
        // The bit for "activeHexes" is kept with the layer's own fields, so an island without that
        // list is caught here.
        if (closing == At::Layer) return layerSeen_ == (kOffset | kIsland | kCells);
        return true;
    }
    bool start_array(std::size_t) override {
        if (Skipping()) return Push(At::Skip);
        switch (top()) {
            case At::Root:
                // The mask test turns away a repeated key: a second "layers" falls through to
                // UnknownValue, which refuses known keys.
                if (key_ == "layers" && !(rootSeen_ & kLayers)) return Mark(rootSeen_, kLayers, At::Layers);
                if (key_ == "fieldSize" && !(rootSeen_ & kField))
                    return Mark(rootSeen_, kField, At::FieldSize);
                if (key_ == "enemyPositions" && !(rootSeen_ & kEnemies))
                    return Mark(rootSeen_, kEnemies, At::Enemies);
                break;
            case At::Island:
                if (key_ == "activeHexes" && !(layerSeen_ & kCells))
                    return Mark(layerSeen_, kCells, At::Cells);
                break;
            case At::Cell:
                if (key_ == "position" && !(seen_ & kPosition)) return Mark(seen_, kPosition, At::Position);
                if (key_ == "gridPosition" && !(seen_ & kGrid)) return Mark(seen_, kGrid, At::Grid);
                break;
            case At::Enemies:
                level_.enemyPositions.emplace_back();
                return Push(At::Enemy);
            default:
                break;
        }
        return UnknownValue(At::Skip);
    }
    bool end_array() override {
        // count_ still holds the closing list's length, because fixed-size lists have nothing
        // nested in them that could reset it. Lists that are too short are caught here, those too
        // long in Integer and Number.
        const At closing = Pop();
        if (closing == At::Position) return count_ == 3;
        if (closing == At::Grid || closing == At::FieldSize || closing == At::Enemy) return count_ == 2;
        return true;
    }
    bool key(string_t& k) override {
        if (!Skipping()) key_ = k;
        return true;
    }
    // Returning false ends the parse quietly, with no exception thrown for malformed text.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Each group belongs to its own mask (rootSeen_, layerSeen_, seen_), so the same values can be
    // used again.
    static constexpr unsigned kLayers = 1, kField = 2, kEnemies = 4;  // root fields
    static constexpr unsigned kOffset = 1, kIsland = 2, kCells = 4;   // layer fields
    static constexpr unsigned kPosition = 1, kGrid = 2, kType = 4;    // cell fields

    At top() const { return stack_.empty() ? At::Root : stack_.back(); }
    bool Skipping() const { return skipDepth_ > 0; }
    bool Push(At at) {
        // Counts the open skipped levels. An unknown "meta": {"a": [1]} raises it to 2, and normal
        // reading resumes once both have closed.
        if (at == At::Skip) ++skipDepth_;
        stack_.push_back(at);
        count_ = 0;
        return true;
    }
    At Pop() {
        if (stack_.empty()) return At::Root;
        const At at = stack_.back();
        stack_.pop_back();
        if (at == At::Skip) --skipDepth_;
        return at;
    }
    bool Mark(unsigned& seen, unsigned bit, At at) {
        seen |= bit;
        return Push(at);
    }
    // A value under a key nobody reads is skipped; anywhere else the file is not of the expected shape.
    bool UnknownValue(At at) {
        const bool objectMember =
            top() == At::Root || top() == At::Layer || top() == At::Island || top() == At::Cell;
        // Lists have no keys, so a stray object or list inside one is always a wrong shape.
        if (!objectMember || IsKnownKey()) return false;
        return Push(at);
    }
    bool IsKnownKey() const {
        switch (top()) {
            case At::Root:
                return key_ == "layers" || key_ == "fieldSize" || key_ == "enemyPositions";
            case At::Layer:
                return key_ == "island" || key_ == "offsetY";
            case At::Island:
                return key_ == "activeHexes";
            case At::Cell:
                return key_ == "position" || key_ == "gridPosition" || key_ == "type";
            default:
                return true;
        }
    }
    // Covers null and booleans, which no known field accepts: they pass only inside a skipped
    // value or under an unknown key.
    bool Scalar() { return Skipping() || UnknownScalar(); }
    bool UnknownScalar() {
        const bool objectMember =
            top() == At::Root || top() == At::Layer || top() == At::Island || top() == At::Cell;
        return objectMember && !IsKnownKey();
    }
    // Expects 0, 1 or 2 and a cell already open; the cast itself checks nothing.
    bool SetType(int value) {
        level_.layers.back().island.activeHexes.back().type = static_cast<HexType>(value);
        return true;
    }
    bool Integer(long long v) {
        if (Skipping()) return true;
        switch (top()) {
            case At::Grid:
            case At::FieldSize:
            case At::Enemy: {
                // The count is tested before the write, so a third element never reaches past the
                // two coordinates. The range is tested while v is still a long long, ahead of the
                // narrowing to int.
                if (count_ >= 2 || v < -HexGrid::MAX_GRID_COORDINATE || v > HexGrid::MAX_GRID_COORDINATE)
                    return false;
                engine::Vector2Int& target = top() == At::Grid
                                                 ? level_.layers.back().island.activeHexes.back().gridPosition
                                             : top() == At::FieldSize ? level_.fieldSize
                                                                      : level_.enemyPositions.back();
                target[count_++] = static_cast<int>(v);
                return true;
            }
            case At::Cell:
                if (key_ == "type" && !(seen_ & kType)) {
                    seen_ |= kType;
                    return v >= 0 && v <= 2 && SetType(static_cast<int>(v));
                }
                break;
            default:
                break;
        }
        // Whole numbers are welcome where a float is read: "offsetY": 0 arrives as an integer and
        // is stored as 0.0.
        return Number(static_cast<double>(v));
    }
    bool Number(double v) {
        if (Skipping()) return true;
        switch (top()) {
            case At::Position:
                if (count_ >= 3) return false;
                level_.layers.back().island.activeHexes.back().position[count_++] = static_cast<float>(v);
                return true;
            case At::Layer:
                if (key_ == "offsetY" && !(layerSeen_ & kOffset)) {
                    layerSeen_ |= kOffset;
                    level_.layers.back().offsetY = static_cast<float>(v);
                    return true;
                }
                break;
            default:
                break;
        }
        // A fraction in a grid pair, such as 1.5, or under "type" is refused here; under an
        // unknown key it is ignored.
        return UnknownScalar();
    }

    Level& level_;
    std::vector<At> stack_;
    std::string key_;
    int count_ = 0;  // elements read of the innermost fixed-size list
    int skipDepth_ = 0;
    unsigned rootSeen_ = 0, layerSeen_ = 0, seen_ = 0;
    bool started_ = false;
    bool done_ = false;
};

}  // namespace

bool LevelStreamReader::Read(std::string_view text, Level& out) {
    // Parsed into a local, so a refusal halfway leaves `out` as it was.
    Level level;
    Handler handler(level);
    bool ok = false;
    try {
        ok =
            Json::sax_parse(text.begin(), text.end(), &handler, nlohmann::detail::input_format_t::json, true);
    } catch (const nlohmann::json::exception&) {
        ok = false;
    }
    // A successful parse is not enough. A text that is just a list or a number passes as an
    // unknown value; done_ is set only when a root object closes.
    if (!ok || !handler.Done()) return false;
    out = std::move(level);
    return true;
}

}  // namespace Korvane
