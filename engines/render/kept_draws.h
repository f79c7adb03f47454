// A still picture drawn at the same place, size, crop, filter and tint frame after frame is
// sampled once and the kept texels are put there again. Each picture keeps its own few draws,
// keyed by a serial that names its content: new pixels get a new serial, so nothing stale is
// ever drawn. A draw is kept only when its key comes back in the next frame, so a picture that
// moves or changes every frame costs no copy.
#pragma once

#include <cstdint>
#include <vector>

#include "engines/render/picture_placement.h"

namespace haldor::render {

class KeptDraws {
public:
    // Draws `source` as DrawPicture does. `serial` names the source's content (0: it may change
    // without a new serial, so it is never kept); `frame` counts the compositions.
    void Draw(Picture& target, const Picture& source, std::uint64_t serial,
              const Placement& placement, std::uint64_t frame);
    // How many draws are kept now, and how many were sampled into a kept picture in all.
    std::size_t Kept() const;
    std::uint64_t Samplings() const { return m_samplings; }

private:
    struct Key {
        std::uint64_t serial;
        int targetWidth;
        int targetHeight;
        double left;
        double top;
        double right;
        double bottom;
        CropFractions crop;
        int quarterTurns;
        bool bilinear;
        std::uint32_t color;

        bool operator==(const Key& other) const;
    };
    struct Entry {
        Key key;
        std::uint64_t lastFrame;
        bool sampled = false;
        SampledPicture picture;
    };

    static Key KeyOf(const Picture& target, std::uint64_t serial, const Placement& placement);
    Entry* Find(const Key& key);

    // A picture shown in a few places at once keeps each; more than this are drawn afresh.
    static constexpr std::size_t kMaxEntries = 4;
    std::vector<Entry> m_entries;
    std::uint64_t m_samplings = 0;
};

}  // namespace haldor::render
