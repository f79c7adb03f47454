// Finding boxes in what a muxer wrote, and giving an index new user data, including boxes whose
// sizes do not fit what holds them.
#include "engines/mediagraph/mp4_boxes.h"

#include <gtest/gtest.h>

#include <string>

namespace haldor::mediagraph::mp4 {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Box(const std::string& type, const Bytes& contents) {
    Bytes box = {0, 0, 0, 0};
    box.insert(box.end(), type.begin(), type.end());
    box.insert(box.end(), contents.begin(), contents.end());
    const auto size = static_cast<std::uint32_t>(box.size());
    box[0] = static_cast<std::uint8_t>(size >> 24);
    box[1] = static_cast<std::uint8_t>(size >> 16);
    box[2] = static_cast<std::uint8_t>(size >> 8);
    box[3] = static_cast<std::uint8_t>(size);
    return box;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

TEST(Mp4Boxes, ABoxIsFoundAmongOthersAndOnlyWhereEveryBoxBeforeItIsWhole) {
    const Bytes fileType = Box("ftyp", {1, 2, 3, 4});
    const Bytes index = Box("moov", Box("mvhd", {9}));
    const Bytes file = Joined({fileType, index, Box("moof", {})});
    const std::optional<BoxPlace> found = FindBox(file, 0, "moov");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->offset, fileType.size());
    EXPECT_EQ(found->size, index.size());
    EXPECT_FALSE(FindBox(file, 0, "udta"));

    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Bytes tooLong = {0, 0, 1, 0, 'f', 't', 'y', 'p'};
    const Bytes tooShort = {0, 0, 0, 4, 'f', 't', 'y', 'p'};
    const Bytes wide = {0, 0, 0, 1, 'f', 't', 'y', 'p'};
    for (const Case& c : {Case{"a size past the end", Joined({tooLong, index})},
                          Case{"a size shorter than a header", Joined({tooShort, index})},
                          Case{"a 64-bit size", Joined({wide, index})},
                          Case{"a header cut short", Bytes{0, 0, 0}}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(FindBox(c.bytes, 0, "moov"));
    }
}

// Many small boxes before the one looked for: each is passed once.
TEST(Mp4Boxes, ALongRunOfBoxesIsSearchedToItsEnd) {
    Bytes file;
    const Bytes free = FreeBox(8);
    for (int i = 0; i < 50000; ++i) {
        file.insert(file.end(), free.begin(), free.end());
    }
    const Bytes index = Box("moov", {});
    file.insert(file.end(), index.begin(), index.end());
    const std::optional<BoxPlace> found = FindBox(file, 0, "moov");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->offset, file.size() - index.size());
}

TEST(Mp4Boxes, AnIndexTakesNewUserDataInPlaceOfItsOld) {
    const Bytes header = Box("mvhd", {1, 2});
    const Bytes track = Box("trak", {3});
    const Bytes newTags = Box("udta", Box("meta", {7, 7, 7, 7}));
    struct Case {
        const char* what;
        Bytes index;
    };
    for (const Case& c :
         {Case{"old user data last", Box("moov", Joined({header, track, Box("udta", {5})}))},
          Case{"old user data between", Box("moov", Joined({header, Box("udta", {5}), track}))},
          Case{"no user data", Box("moov", Joined({header, track}))}}) {
        SCOPED_TRACE(c.what);
        const std::optional<Bytes> made = WithUserData(c.index, newTags);
        ASSERT_TRUE(made);
        EXPECT_EQ(*made, Box("moov", Joined({header, track, newTags})));
    }
    EXPECT_FALSE(WithUserData(Box("moof", header), newTags));
    // An index whose last box runs past its end.
    Bytes broken = Box("moov", Joined({header, track}));
    broken.pop_back();
    broken[3] = static_cast<std::uint8_t>(broken.size());
    EXPECT_FALSE(WithUserData(broken, newTags));
}

TEST(Mp4Boxes, AFreeBoxHasTheSizeAskedAndAtLeastAHeader) {
    EXPECT_EQ(FreeBox(12), (Bytes{0, 0, 0, 12, 'f', 'r', 'e', 'e', 0, 0, 0, 0}));
    EXPECT_EQ(FreeBox(3).size(), kBoxHeaderBytes);
}

}  // namespace
}  // namespace haldor::mediagraph::mp4
