// Test hooks of the game-source hook library (game_source_hook.cpp): the one export beyond the
// seven the host looks up, which hands out the calls the library was given and forgets them.
// The host never looks it up.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

// The export copies the journal, one line per call ("SetMasterProcess 4242", "InitDirectX9 0",
// "Install"), with its NUL into `buffer` and empties it, when it fits in `size` bytes; it answers
// the bytes the whole journal takes with its NUL either way.
using GameSourceTakeJournalFunction = std::size_t (*)(char* buffer, std::size_t size);
inline constexpr char kGameSourceTakeJournalExport[] = "ZorvicGameSource_TakeJournal";

// The lines of the journal `take` hands out, and the journal emptied.
inline std::vector<std::string> TakeGameSourceHookJournal(GameSourceTakeJournalFunction take) {
    std::string text(take(nullptr, 0), '\0');
    for (;;) {
        const std::size_t needed = take(text.data(), text.size());
        if (needed <= text.size()) {
            text.resize(needed - 1);
            break;
        }
        text.assign(needed, '\0');
    }
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}
