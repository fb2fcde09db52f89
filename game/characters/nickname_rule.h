// What a nickname may hold, for the name the player types on the menu and the opponents' authored
// list alike: at most kMaxLength characters, each one the game's font draws (printable Latin-1), and
// no space at either end, so every name fits its label and reads the same everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct NicknameRule {
    static constexpr int kMaxLength = 16;

    // Whether the game's font has a letter for the character.
    static bool FontDraws(std::uint32_t codepoint);
    // Why `name` (UTF-8) cannot be a nickname as it stands; empty when it can.
    static std::string Problem(std::string_view name);
};
