// The game-source hook library: in the product it hooks the graphics of games so that their
// pictures can be captured. Here no game exists and nothing is injected into any process; the
// library keeps, process-wide, each call it was given with its argument, in order, for tests to
// read through the export of game_source_hook_testing.h.
//
// A build with HALDOR_GAME_HOOK_WITHOUT_INSTALL lacks the Install export, as an incomplete
// library does.
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_lock;
std::string g_journal;  // one line per call, "Name argument\n"; under the lock

// Bounds the journal of a long-running program: nothing reads it there.
constexpr std::size_t kJournalLimit = 1 << 16;

void Note(const char* call, long long argument, bool hasArgument) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_journal.size() > kJournalLimit) {
        return;
    }
    g_journal += call;
    if (hasArgument) {
        g_journal += ' ';
        g_journal += std::to_string(argument);
    }
    g_journal += '\n';
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void ZorvicGameSource_InitDirectX8(int value) {
    Note("InitDirectX8", value, true);
}

__attribute__((visibility("default"))) void ZorvicGameSource_InitDirectX9(int value) {
    Note("InitDirectX9", value, true);
}

__attribute__((visibility("default"))) void ZorvicGameSource_InitDirectX10(int value) {
    Note("InitDirectX10", value, true);
}

__attribute__((visibility("default"))) void ZorvicGameSource_InitDirectX12(int value) {
    Note("InitDirectX12", value, true);
}

#ifndef HALDOR_GAME_HOOK_WITHOUT_INSTALL
__attribute__((visibility("default"))) void ZorvicGameSource_Install() {
    Note("Install", 0, false);
}
#endif

__attribute__((visibility("default"))) void ZorvicGameSource_Uninstall() {
    Note("Uninstall", 0, false);
}

__attribute__((visibility("default"))) void ZorvicGameSource_SetMasterProcess(unsigned int id) {
    Note("SetMasterProcess", id, true);
}

__attribute__((visibility("default"))) std::size_t ZorvicGameSource_TakeJournal(char* buffer,
                                                                                std::size_t size) {
    std::lock_guard<std::mutex> hold(g_lock);
    const std::size_t length = g_journal.size();
    if (buffer == nullptr || size <= length) {
        return length + 1;
    }
    std::memcpy(buffer, g_journal.c_str(), length + 1);
    g_journal.clear();
    return length + 1;
}

}  // extern "C"
