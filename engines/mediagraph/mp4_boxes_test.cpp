// Finding boxes in what a muxer wrote, and giving an index new user data, including boxes whose
// sizes do not fit what holds them.
#include "engines/mediagraph/mp4_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Follows `file` in writes of `piece` bytes up to the one that holds its byte at `length`: a
// file whose last write failed after `length` bytes.
BoxTrail FollowedUpTo(const Bytes& file, std::size_t piece, std::size_t length) {
    BoxTrail trail;
    for (std::size_t at = 0; at <= length && at < file.size(); at += piece) {
        trail.Follow(at, std::span(file).subspan(at, std::min(piece, file.size() - at)));
    }
    return trail;
}

// The box a cut lies in, the writes followed in pieces of any size (a header split between
// them): none where the cut falls between boxes.
TEST(Mp4Boxes, AFollowedFileTellsWhichBoxACutLiesIn) {
    Bytes longSize = Box("mdat", Bytes(16, 0));
    longSize[3] = 1;  // a 64-bit size of 24 follows the type
    longSize[15] = 24;
    const Bytes file = Joined({Box("ftyp", {1, 2, 3, 4}), Box("moov", Bytes(8, 0)),
                               Box("moof", Bytes(12, 0)), longSize, Box("mdat", Bytes(4, 0))});
    const struct {
        std::size_t length;
        std::uint64_t offset;
        const char* type;  // of the box cut; none when empty
    } cuts[] = {{0, 0, ""},       {10, 0, "ftyp"},  {12, 0, ""},      {20, 12, "moov"},
                {28, 0, ""},      {40, 28, "moof"}, {48, 0, ""},      {66, 48, "mdat"},
                {70, 48, "mdat"}, {72, 0, ""},      {80, 72, "mdat"}, {84, 0, ""}};
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, file.size()}) {
        SCOPED_TRACE(piece);
        for (const auto& cut : cuts) {
            SCOPED_TRACE(cut.length);
            const std::optional<BoxTrail::Box> box =
                FollowedUpTo(file, piece, cut.length).BoxCutAt(cut.length);
            if (std::string(cut.type).empty()) {
                EXPECT_FALSE(box);
                continue;
            }
            ASSERT_TRUE(box);
            EXPECT_EQ(box->offset, cut.offset);
            EXPECT_EQ(std::string(box->type, 4), cut.type);
        }
    }
}

// A header the cut left short names no type: its box is cut all the same.
TEST(Mp4Boxes, ACutWithinABoxHeaderIsACutBox) {
    const Bytes file = Joined({Box("ftyp", {1, 2, 3, 4}), Box("moof", Bytes(12, 0))});
    BoxTrail trail;
    trail.Follow(0, std::span(file).subspan(0, 15));
    const std::optional<BoxTrail::Box> box = trail.BoxCutAt(15);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->offset, 12u);
}

// Writes back into what was followed (a size filled in later) change nothing; one that leaves a
// gap, or a size under a header, ends the following: no cut is told from then on.
TEST(Mp4Boxes, AGapOrAnUnreadableSizeEndsTheFollowing) {
    const Bytes file = Joined({Box("ftyp", {1, 2, 3, 4}), Box("moof", Bytes(12, 0))});
    BoxTrail rewritten;
    rewritten.Follow(0, std::span(file).subspan(0, 20));
    rewritten.Follow(12, std::span(file).subspan(12, 4));
    rewritten.Follow(20, std::span(file).subspan(20));
    ASSERT_TRUE(rewritten.BoxCutAt(25));
    EXPECT_EQ(rewritten.BoxCutAt(25)->offset, 12u);

    BoxTrail gap;
    gap.Follow(0, std::span(file).subspan(0, 10));
    gap.Follow(14, std::span(file).subspan(14));
    EXPECT_FALSE(gap.BoxCutAt(20));

    BoxTrail broken;
    const Bytes tooSmall = {0, 0, 0, 4, 'f', 'r', 'e', 'e', 0, 0, 0, 0};
    broken.Follow(0, tooSmall);
    EXPECT_FALSE(broken.BoxCutAt(10));
}

// A write of very many boxes is followed box by box to its end.
TEST(Mp4Boxes, AWriteOfManyBoxesIsFollowedToItsEnd) {
    Bytes file;
    constexpr std::size_t kBoxes = 50000;
    for (std::size_t i = 0; i < kBoxes; ++i) {
        const Bytes box = Box(i + 1 == kBoxes ? "moof" : "free", {});
        file.insert(file.end(), box.begin(), box.end());
    }
    BoxTrail trail;
    trail.Follow(0, file);
    const std::optional<BoxTrail::Box> last = trail.BoxCutAt(file.size() - 3);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->offset, file.size() - 8);
    EXPECT_EQ(std::string(last->type, 4), "moof");
}

}  // namespace
}  // namespace haldor::mediagraph::mp4
