/*
 * Records a run as lines of JSON and plays it back by feeding the same input to the same frames.
 * The first line is a header with the seed, frame delta, screen, content checksum and save files.
 * After it, "f" marks what belongs to a frame, and "a" marks what happened after that frame and
 * before the next. Loading refuses a replay from another format, game version or content. The
 * player then walks the lines with one forward index, so their order matters, and can compare
 * state digests along the way.
 */
#include "app/headless/replay.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <system_error>

#include "app/automation/automation_port.h"
#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/scenes/replay_digest.h"

#ifndef TT_GAME_VERSION
// Used when the build defines no version. Load compares versions as text, so two builds without
// one accept each other's replays.
#define TT_GAME_VERSION "0"
#endif

namespace tt::replay {

namespace {
using json = nlohmann::json;

// A text field of a replay's header, or "" when it is missing or holds something other than text
// (a replay is outside input: a number there is a refusal, not an exception).
std::string TextField(const json& line, const char* key) {
    const auto it = line.find(key);
    return it != line.end() && it->is_string() ? it->get<std::string>() : std::string();
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes. "Hi" is 0x48 0x69, giving
// the chunk 0x486900 and the indexes 18, 6 and 36, so the result is "SGk=", with "=" for the
// missing third byte.
std::string Base64(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char matters for bytes from 0x80 up: a negative char would spread
        // its sign over the higher bits of the chunk.
        std::uint32_t chunk = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) chunk |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

// Collects 6 bits per character and emits a byte whenever 8 are there. For "SGk=", the second
// character makes 12 bits and yields 0x48, the third makes 10 and yields 0x69, and the 2 bits left
// over are dropped. On failure `out` may hold the bytes decoded so far.
bool FromBase64(const std::string& text, std::string& out) {
    out.clear();
    std::uint32_t chunk = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        // Searches exactly 64 characters, leaving out the array's closing NUL, which would
        // otherwise pass as a 65th symbol.
        const char* at = std::find(kAlphabet, kAlphabet + 64, c);
        if (at == kAlphabet + 64) return false;
        // Used bits are not cleared; they shift out at the top, and the mask below picks out just
        // the current byte.
        chunk = (chunk << 6) | static_cast<std::uint32_t>(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((chunk >> bits) & 0xFF);
        }
    }
    return true;
}

// Fails only when the file cannot be opened, and then leaves `out` as it was. An empty file
// succeeds with an empty text.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::string Hex64(std::uint64_t value) {
    // Sixteen digits and the closing NUL. Zero padding keeps the length fixed, so checksums can be
    // compared as text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}
}  // namespace

const char* GameVersion() {
    return TT_GAME_VERSION;
}

// Hashes the relative path and the bytes of each regular file under the root, so renaming a file
// changes the result as much as editing it. Empty folders do not count.
std::string ContentChecksum(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error-code forms keep the walk from throwing; a failure simply ends the loop.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    // Directory iteration has no defined order, and the hash depends on order, so without sorting
    // the same content could give different sums.
    std::sort(files.begin(), files.end());
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const auto add = [&](const std::string& bytes) {
        for (unsigned char c : bytes) {
            hash ^= c;
            hash *= 0x100000001B3ull;
        }
        hash ^= 0xFF;  // a separator, so moving a byte from one file to the next changes the sum
        hash *= 0x100000001B3ull;
    };
    for (const auto& file : files) {
        std::string bytes;
        ReadFile(file, bytes);
        // The path is relative and uses forward slashes, so the sum does not depend on where the
        // content folder lies.
        add(std::filesystem::relative(file, root, ec).generic_string());
        add(bytes);
    }
    return Hex64(hash);
}

// ---------------------------------------------------------------------------------------------
// Recording

Recorder* Recorder::Start(engine::Application& app, const std::filesystem::path& file, std::string& error) {
    // Owned here until the world takes it, so the early return below frees it.
    auto recorder = std::make_unique<Recorder>();
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, opening the file fails and
    // is reported.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    recorder->out_.open(file, std::ios::trunc);
    if (!recorder->out_) {
        error = "cannot write the replay " + file.string();
        return nullptr;
    }
    const engine::ApplicationOptions& options = app.options();
    json saved = json::object();
    for (const char* name : kSavedFiles) {
        std::string bytes;
        // A save file that does not exist is left out of "saved", so playback starts without it
        // too.
        if (ReadFile(engine::Platform::dataPath() / name, bytes)) saved[name] = Base64(bytes);
    }
    // The delta and screen size kept here are the baseline for LatchedInput, which writes only
    // what departs from them.
    recorder->frameDelta_ = options.frameDelta;
    // The screen as the host reported it (a window may differ from the options' size).
    recorder->screenWidth_ = engine::Screen::width() > 0 ? engine::Screen::width() : options.screenWidth;
    recorder->screenHeight_ = engine::Screen::height() > 0 ? engine::Screen::height() : options.screenHeight;
    // Has to be the first line written, because Load takes the first line that is not blank as the
    // header.
    recorder->Write({{"replay", "tumbletiles"},
                     {"format", kFormatVersion},
                     {"game", GameVersion()},
                     {"seed", options.seed},
                     {"frameDelta", options.frameDelta},
                     {"screen", {recorder->screenWidth_, recorder->screenHeight_}},
                     {"content", ContentChecksum(engine::content::Root())},
                     {"saved", saved}});
    // Taken before the move empties `recorder`. The object itself stays where it is, so the
    // pointer remains good while the world keeps it.
    Recorder* self = recorder.get();
    app.world().SetSubsystem<Recorder>(std::move(recorder));
    engine::InputSystem::Of(app.world()).observer = [self](const engine::InputState& input) {
        self->LatchedInput(input);
    };
    return self;
}

void Recorder::Write(const json& line) {
    // Invalid UTF-8 in typed text or a command is replaced rather than thrown on. Nothing is
    // flushed here; EndFrame and OnQuit do that.
    out_ << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

// Builds a line for one frame from whatever differs from the default or from the last written
// state. A field left out tells the player that nothing changed.
void Recorder::LatchedInput(const engine::InputState& input) {
    const engine::TimeState& t = engine::World::Current().time();
    json line;
    // An exact comparison is enough: a run at the fixed step repeats the header's value, and the
    // player falls back on that value when "dt" is absent.
    if (t.rawDelta != frameDelta_) line["dt"] = t.rawDelta;
    if (!input.framePointers.empty()) {
        json& pointers = line["p"] = json::array();
        for (const engine::PointerEvent& e : input.framePointers)
            pointers.push_back({static_cast<int>(e.phase), e.pointerId, e.position.x, e.position.y});
    }
    if (!input.frameKeys.empty()) {
        json& keys = line["k"] = json::array();
        for (const auto& [key, down] : input.frameKeys) keys.push_back({static_cast<int>(key), down});
    }
    if (!input.frameText.empty()) line["t"] = input.frameText;
    // The pad is a lasting state rather than an event, so it is written only when it differs from
    // what was last written.
    if (input.padConnected != padConnected_ || input.padStick != padStick_) {
        line["pad"] = {input.padConnected, input.padStick.x, input.padStick.y};
        padConnected_ = input.padConnected;
        padStick_ = input.padStick;
    }
    if (engine::Screen::width() != screenWidth_ || engine::Screen::height() != screenHeight_) {
        screenWidth_ = engine::Screen::width();
        screenHeight_ = engine::Screen::height();
        line["screen"] = {screenWidth_, screenHeight_};
    }
    // The value stays null until a field is assigned, so a frame without input writes no line. The
    // frame number is added only after this test, as it would make the line non-null.
    if (line.is_null()) return;
    line["f"] = t.frameCount;
    Write(line);
}

void Recorder::Command(const json& command) {
    // Marks the last frame that has run. A command given before the first frame carries 0, and one
    // given after frame 120 is played back before frame 121.
    if (!ended_) Write({{"a", engine::Time::frameCount()}, {"cmd", command}});
}

void Recorder::OnFocus(bool hasFocus) {
    if (!ended_) Write({{"a", engine::Time::frameCount()}, {"focus", hasFocus}});
}

void Recorder::EndFrame() {
    const int frame = engine::Time::frameCount();
    // Digests are written at multiples of kDigestEveryFrames. The line carries the same "f" as the
    // frame's input line and follows it, which is the order Player::Step expects.
    if (ended_ || frame % kDigestEveryFrames != 0) return;
    Write({{"f", frame}, {"digest", scenes::ReplayDigest()}});
    // Limits what a killed run can lose to the lines written since the last digest.
    out_.flush();
}

void Recorder::OnQuit() {
    // The flag keeps the end line single and stops later commands, focus changes and digests from
    // being written after it.
    if (ended_) return;
    Write({{"a", engine::Time::frameCount()}, {"end", true}});
    out_.flush();
    ended_ = true;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool Load(const std::filesystem::path& file, const std::filesystem::path& contentRoot, Replay& replay,
          std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the replay";
        return false;
    }
    std::string text;
    int number = 0;
    bool haveHeader = false;
    // Clears whatever an earlier load left. After a failure the replay may be partly filled and
    // must not be played.
    replay = Replay{};
    while (std::getline(in, text)) {
        // Blank lines are counted as well, so the numbers in error messages match those in a text
        // editor.
        ++number;
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Broken JSON yields a discarded value instead of an exception. That is not an object
        // either, so the test below covers both cases.
        json line = json::parse(text, nullptr, /*allow_exceptions=*/false);
        const auto where = [&] { return file.string() + ": line " + std::to_string(number) + ": "; };
        if (!line.is_object()) {
            error = where() + "not a JSON object";
            return false;
        }
        if (!haveHeader) {
            haveHeader = true;
            if (TextField(line, "replay") != "tumbletiles") {
                error = where() + "not a Tumble Tiles replay (field 'replay')";
                return false;
            }
            const auto format = line.find("format");
            // The type is tested before the value, so a format given as text is refused rather
            // than compared.
            if (format == line.end() || !format->is_number_integer() || *format != kFormatVersion) {
                error = where() + "field 'format': this build plays format " + std::to_string(kFormatVersion);
                return false;
            }
            if (TextField(line, "game") != GameVersion()) {
                error = where() + "field 'game': recorded by version '" + TextField(line, "game") +
                        "', this is version '" + GameVersion() + "'";
                return false;
            }
            // Reads the whole content tree, so it comes after the format and version checks, which
            // can refuse the replay without that work.
            const std::string content = ContentChecksum(contentRoot);
            if (TextField(line, "content") != content) {
                error = where() + "field 'content': recorded with other content (checksum " +
                        TextField(line, "content") + ", here " + content + ")";
                return false;
            }
            const auto seed = line.find("seed");
            const auto delta = line.find("frameDelta");
            const auto screen = line.find("screen");
            // A negative seed is not an unsigned number and is refused. The limit is that of 32
            // bits: 4294967295 passes and 4294967296 does not.
            if (seed == line.end() || !seed->is_number_unsigned() || *seed > 0xFFFFFFFFull) {
                error = where() + "field 'seed': a whole number is needed";
                return false;
            }
            if (delta == line.end() || !delta->is_number() || !(delta->get<double>() > 0.0) ||
                delta->get<double>() > 1.0) {
                error = where() + "field 'frameDelta': seconds in (0, 1] are needed";
                return false;
            }
            // The array and its size are checked before its elements are read; the order of these
            // tests keeps the indexing valid.
            if (screen == line.end() || !screen->is_array() || screen->size() != 2 ||
                !(*screen)[0].is_number_integer() || !(*screen)[1].is_number_integer() || (*screen)[0] <= 0 ||
                (*screen)[1] <= 0 || (*screen)[0] > 16384 || (*screen)[1] > 16384) {
                error = where() + "field 'screen': [width, height] is needed";
                return false;
            }
            replay.header.seed = seed->get<std::uint32_t>();
            replay.header.frameDelta = delta->get<double>();
            replay.header.screenWidth = (*screen)[0];
            replay.header.screenHeight = (*screen)[1];
            // Optional: without it the replay starts from no save files.
            if (const auto saved = line.find("saved"); saved != line.end() && saved->is_object()) {
                // Looks up only the names in kSavedFiles, so other entries are ignored and
                // WriteSavedFiles never gets a file name from the replay's own text.
                for (const char* name : kSavedFiles) {
                    const auto entry = saved->find(name);
                    if (entry == saved->end()) continue;
                    std::string bytes;
                    if (!entry->is_string() || !FromBase64(entry->get<std::string>(), bytes)) {
                        error = where() + "field 'saved." + name + "': not base64 text";
                        return false;
                    }
                    replay.header.saved[name] = std::move(bytes);
                }
            }
            continue;
        }
        const bool framed = line.contains("f") && line["f"].is_number_integer() && line["f"] >= 1;
        const bool after = line.contains("a") && line["a"].is_number_integer() && line["a"] >= 0;
        // Equal means both or neither: a line with "f" and "a" together is refused like a line
        // without a frame number.
        if (framed == after) {
            error = where() + "needs one frame number, 'f' (from 1) or 'a' (from 0)";
            return false;
        }
        // The two lists run in parallel: entry i of `lineNumbers` is the file line of entry i of
        // `lines`. The order of the frame numbers is not checked here.
        replay.lines.push_back(std::move(line));
        replay.lineNumbers.push_back(number);
    }
    // Also reached for a file that holds nothing but blank lines.
    if (!haveHeader) {
        error = file.string() + ": empty replay";
        return false;
    }
    return true;
}

bool WriteSavedFiles(const Header& header, const std::filesystem::path& dataDir, std::string& error) {
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the first file cannot be written.
    std::filesystem::create_directories(dataDir, ec);
    for (const auto& [name, bytes] : header.saved) {
        std::ofstream out(dataDir / name, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Tested after the write, so one check covers a file that would not open and a write that
        // failed.
        if (!out) {
            error = "cannot write " + (dataDir / name).string();
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Playing

Player::Player(const Replay& replay, engine::Application& app, automation::AutomationPort& port, bool verify)
    : replay_(replay), app_(app), port_(port), verify_(verify) {}

// Plays at most one frame per call. True means that a frame ran; false means the end or an error,
// and further calls then keep returning false.
bool Player::Step() {
    if (ended_ || !error_.empty()) return false;
    const auto& lines = replay_.lines;
    // Names the line at `next_`, so it must be called before the index moves on. It returns false
    // so that callers can report and leave in one statement.
    const auto bad = [&](const std::string& problem) {
        error_ = "line " + std::to_string(replay_.lineNumbers[next_]) + ": " + problem;
        return false;
    };
    // What happened between the last frame and the next one.
    while (next_ < lines.size() && lines[next_].contains("a")) {
        const json& line = lines[next_];
        const int at = line["a"];
        // This line belongs after a later frame, so it stays for a later call. With frame_ at 10,
        // a line marked 12 waits until two more frames have run.
        if (at > frame_) break;
        if (at < frame_) return bad("out of order");
        if (line.contains("end")) {
            ended_ = true;
            return false;
        }
        if (const auto cmd = line.find("cmd"); cmd != line.end()) {
            // Goes through the port like a live command, so the same checks and hooks apply. A
            // refusal means the game is no longer where it was when recorded, and playback stops.
            const json answer = json::parse(port_.HandleLine(cmd->dump()), nullptr, false);
            if (!answer.is_object() || answer.value("ok", false) != true)
                return bad("the recorded command " + cmd->dump() + " was refused: " + answer.dump());
        } else if (const auto focus = line.find("focus"); focus != line.end() && focus->is_boolean()) {
            app_.SetFocus(*focus);
        } else {
            return bad("neither a command, a focus change nor the end");
        }
        ++next_;
    }
    // A recording without an end line, as from a killed run, ends after its last line.
    if (next_ >= lines.size()) {
        ended_ = true;
        return false;
    }
    // The next frame's input, if it had any.
    const int frame = frame_ + 1;
    double delta = replay_.header.frameDelta;
    // Frames without input have no line. If frame_ is 10 and the next line is for frame 50, frames
    // 11 to 49 run on the header's delta with nothing queued. Digest lines also carry "f" and are
    // kept out here, since they belong after the step.
    if (next_ < lines.size() && lines[next_].contains("f") && lines[next_]["f"] == frame &&
        !lines[next_].contains("digest")) {
        const json& line = lines[next_];
        if (const auto dt = line.find("dt"); dt != line.end()) {
            // Wider than the header's range: a recorded frame may have taken no time at all or up
            // to 10 seconds.
            if (!dt->is_number() || dt->get<double>() < 0.0 || dt->get<double>() > 10.0)
                return bad("field 'dt': seconds between 0 and 10 are needed");
            delta = *dt;
        }
        if (const auto pointers = line.find("p"); pointers != line.end()) {
            for (const json& p : *pointers) {
                // The phase is limited to 0 to 2 before it is cast to the enum.
                if (!p.is_array() || p.size() != 4 || !p[0].is_number_integer() || p[0] < 0 || p[0] > 2 ||
                    !p[1].is_number_integer() || !p[2].is_number() || !p[3].is_number())
                    return bad("field 'p': [phase, id, x, y] entries are needed");
                // Positions go back as LatchedInput wrote them, without the top-left conversion
                // that AutomationPort::PointerAt makes.
                engine::Input::QueuePointer(static_cast<engine::PointerPhase>(p[0].get<int>()), p[1],
                                            {p[2].get<float>(), p[3].get<float>()});
            }
        }
        if (const auto keys = line.find("k"); keys != line.end()) {
            for (const json& k : *keys) {
                // Key codes must lie above 0 and below KeyCode::Count before the cast.
                if (!k.is_array() || k.size() != 2 || !k[0].is_number_integer() || k[0] <= 0 ||
                    k[0] >= static_cast<int>(engine::KeyCode::Count) || !k[1].is_boolean())
                    return bad("field 'k': [key, down] entries are needed");
                engine::Input::QueueKey(static_cast<engine::KeyCode>(k[0].get<int>()), k[1]);
            }
        }
        if (const auto screen = line.find("screen"); screen != line.end()) {
            if (!screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number_integer() ||
                !(*screen)[1].is_number_integer() || (*screen)[0] <= 0 || (*screen)[1] <= 0 ||
                (*screen)[0] > 16384 || (*screen)[1] > 16384)
                return bad("field 'screen': [width, height] is needed");
            // Set before the step, so the frame already runs at the new size, as it did when the
            // change was recorded.
            engine::Screen::SetSize((*screen)[0], (*screen)[1]);
        }
        if (const auto text = line.find("t"); text != line.end() && text->is_string())
            engine::Input::QueueText(text->get<std::string>());
        if (const auto pad = line.find("pad"); pad != line.end()) {
            if (!pad->is_array() || pad->size() != 3 || !(*pad)[0].is_boolean() || !(*pad)[1].is_number() ||
                !(*pad)[2].is_number())
                return bad("field 'pad': [connected, x, y] is needed");
            engine::Input::SetGamepad((*pad)[0], {(*pad)[1].get<float>(), (*pad)[2].get<float>()});
        }
        // Moves on only after every field was accepted, so an error above still names this line.
        ++next_;
    }
    // Everything queued above is meant for this one step, so it must all come before it.
    app_.StepFrame(delta);
    frame_ = frame;
    // The digest written at the end of this frame.
    if (next_ < lines.size() && lines[next_].contains("digest") && lines[next_]["f"] == frame) {
        // Without verification the digest line is still passed over, or the index would stay on it
        // and later input would never be reached.
        if (verify_) {
            const json& recorded = lines[next_]["digest"];
            // Taken right after the step, matching the moment at which Recorder::EndFrame wrote
            // its own.
            const json replayed = scenes::ReplayDigest();
            // Compared part by part so that the error can name the first one that differs. A part
            // absent on both sides reads as null twice and counts as equal.
            for (const char* part : {"player", "opponents", "tiles", "coins", "level"}) {
                if (recorded.value(part, json()) == replayed.value(part, json())) continue;
                error_ = "frame " + std::to_string(frame) + ": " + part + " differ (recorded " +
                         recorded.value(part, json()).dump() + ", replayed " +
                         replayed.value(part, json()).dump() + ")";
                return false;
            }
            // Counts only digests in which every compared part matched.
            ++digestsChecked_;
        }
        ++next_;
    }
    return true;
}

}  // namespace tt::replay
