#include "engines/engine_support/call_journal.h"

#include <algorithm>
#include <utility>

#include "platform/text/convert.h"

void CallJournal::Record(std::string object, std::string operation, std::string arguments,
                         HRESULT result) {
    if (!Keeps()) {
        return;
    }
    std::lock_guard guard(lock_);
    if (entries_.size() == kCapacity) {
        entries_.pop_front();
    }
    entries_.push_back({std::move(object), std::move(operation), std::move(arguments), result});
}

std::vector<JournalEntry> CallJournal::Entries() const {
    std::lock_guard guard(lock_);
    return std::vector<JournalEntry>(entries_.begin(), entries_.end());
}

std::vector<JournalEntry> CallJournal::EntriesOf(std::string_view operation) const {
    std::lock_guard guard(lock_);
    std::vector<JournalEntry> found;
    for (const JournalEntry& entry : entries_) {
        if (entry.operation == operation) {
            found.push_back(entry);
        }
    }
    return found;
}

std::size_t CallJournal::CountOf(std::string_view operation) const {
    std::lock_guard guard(lock_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [&](const JournalEntry& entry) { return entry.operation == operation; }));
}

std::size_t CallJournal::Size() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

void CallJournal::Clear() {
    std::lock_guard guard(lock_);
    entries_.clear();
}

std::string JournalText(const WCHAR* text) {
    return text == nullptr ? std::string("(null)") : Utf16ToUtf8(text);
}
