#include "engines/render/kept_draws.h"

#include <algorithm>

namespace haldor::render {

bool KeptDraws::Key::operator==(const Key& other) const {
    return serial == other.serial && targetWidth == other.targetWidth &&
           targetHeight == other.targetHeight && left == other.left && top == other.top &&
           right == other.right && bottom == other.bottom && crop.left == other.crop.left &&
           crop.top == other.crop.top && crop.right == other.crop.right &&
           crop.bottom == other.crop.bottom && quarterTurns == other.quarterTurns &&
           bilinear == other.bilinear && color == other.color;
}

KeptDraws::Key KeptDraws::KeyOf(const Picture& target, std::uint64_t serial,
                                const Placement& placement) {
    return {serial,
            target.width,
            target.height,
            placement.left,
            placement.top,
            placement.right,
            placement.bottom,
            placement.crop,
            placement.quarterTurns,
            placement.bilinear,
            placement.color};
}

KeptDraws::Entry* KeptDraws::Find(const Key& key) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&key](const Entry& entry) { return entry.key == key; });
    return found == m_entries.end() ? nullptr : &*found;
}

void KeptDraws::Draw(Picture& target, const Picture& source, std::uint64_t serial,
                     const Placement& placement, std::uint64_t frame) {
    if (serial == 0 || !CanSample(placement)) {
        DrawPicture(target, source, placement);
        return;
    }
    // A draw not seen in this frame or the one before has moved or gone: its memory goes too.
    std::erase_if(m_entries, [frame](const Entry& entry) { return entry.lastFrame + 1 < frame; });
    const Key key = KeyOf(target, serial, placement);
    Entry* entry = Find(key);
    if (entry == nullptr) {
        if (m_entries.size() < kMaxEntries) {
            m_entries.push_back({key, frame, false, {}});
        }
        DrawPicture(target, source, placement);
        return;
    }
    entry->lastFrame = frame;
    if (!entry->sampled) {
        SamplePicture(target.width, target.height, source, placement, entry->picture);
        entry->sampled = true;
        ++m_samplings;
    }
    DrawSampled(target, entry->picture, placement.replaces, placement.clip);
}

std::size_t KeptDraws::Kept() const {
    return static_cast<std::size_t>(std::count_if(
        m_entries.begin(), m_entries.end(), [](const Entry& entry) { return entry.sampled; }));
}

}  // namespace haldor::render
