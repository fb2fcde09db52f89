/*
 * Checks a name's characters, then its length, then its ends, and words the first problem met.
 */
#include "game/characters/nickname_rule.h"

#include <fmt/format.h>

#include "engine/render/glyph_atlas.h"

bool NicknameRule::FontDraws(std::uint32_t codepoint) {
    return (codepoint >= 0x20 && codepoint <= 0x7E) || (codepoint >= 0xA0 && codepoint <= 0xFF);
}

std::string NicknameRule::Problem(std::string_view name) {
    if (name.empty()) return "is empty";
    int length = 0;
    for (std::size_t i = 0; i < name.size(); ++length) {
        // Moves i past the whole character, so length counts characters, not bytes.
        const std::uint32_t c = engine::GlyphAtlas::NextCodepoint(name, i);
        if (!FontDraws(c)) return fmt::format("holds U+{:04X}, which the font cannot draw", c);
    }
    if (length > kMaxLength) return fmt::format("has {} characters, at most {} fit", length, kMaxLength);
    // front and back need the non-empty name ensured above.
    if (name.front() == ' ' || name.back() == ' ') return "starts or ends with a space";
    return {};
}
