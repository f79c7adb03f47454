// The order in which a file in fragments reaches its disk, checked for every byte at which the
// writing could stop: an index whose header is there is whole, and so is its media data.
#include "engines/mediagraph/mp4_fragment_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace haldor::mediagraph::mp4 {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Box(const std::string& type, std::size_t contents, std::uint8_t fill) {
    Bytes box(kBoxHeaderBytes + contents, fill);
    const auto size = static_cast<std::uint32_t>(box.size());
    box[0] = static_cast<std::uint8_t>(size >> 24);
    box[1] = static_cast<std::uint8_t>(size >> 16);
    box[2] = static_cast<std::uint8_t>(size >> 8);
    box[3] = static_cast<std::uint8_t>(size);
    std::copy(type.begin(), type.end(), box.begin() + 4);
    return box;
}

struct Written {
    std::uint64_t offset = 0;
    Bytes bytes;
};

// The file after the first `whole` writes and `part` bytes of the next.
Bytes FileAfter(const std::vector<Written>& writes, std::size_t whole, std::size_t part) {
    Bytes file;
    for (std::size_t index = 0; index <= whole && index < writes.size(); ++index) {
        const std::size_t taken = index < whole ? writes[index].bytes.size() : part;
        const std::size_t end = writes[index].offset + taken;
        file.resize(std::max(file.size(), end), 0);
        std::copy_n(writes[index].bytes.begin(), taken,
                    file.begin() + static_cast<long>(writes[index].offset));
    }
    return file;
}

// The muxer's file written `step` bytes at a time through an order: the writes that reach the
// file.
std::vector<Written> WrittenInSteps(const Bytes& file, std::size_t step) {
    FragmentOrder order;
    std::vector<Written> writes;
    const FragmentOrder::Sink sink = [&](std::uint64_t offset, std::span<const std::uint8_t> b) {
        writes.push_back({offset, Bytes(b.begin(), b.end())});
        return S_OK;
    };
    for (std::size_t at = 0; at < file.size(); at += step) {
        const std::size_t size = std::min(step, file.size() - at);
        EXPECT_EQ(order.Write(at, std::span(file).subspan(at, size), sink), S_OK);
    }
    EXPECT_EQ(order.WriteHeld(sink), S_OK);
    return writes;
}

TEST(Mp4FragmentOrder, AnIndexReachesTheFileAfterItsMediaDataAndItsHeaderLast) {
    const Bytes fileType = Box("ftyp", 12, 1);
    const Bytes tracks = Box("moov", 40, 2);
    struct Fragment {
        std::size_t index;  // where its moof begins
        std::size_t end;    // where its mdat ends
    };
    Bytes file = fileType;
    file.insert(file.end(), tracks.begin(), tracks.end());
    std::vector<Fragment> fragments;
    for (std::uint8_t fill : {3, 4, 5}) {
        const Bytes index = Box("moof", 30 + fill, fill);
        const Bytes data = Box("mdat", 50 * fill, static_cast<std::uint8_t>(fill + 10));
        const std::size_t at = file.size();
        file.insert(file.end(), index.begin(), index.end());
        file.insert(file.end(), data.begin(), data.end());
        fragments.push_back({at, file.size()});
    }
    const std::size_t trackEnd = fileType.size() + tracks.size();
    for (const std::size_t step :
         {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{64}, file.size()}) {
        SCOPED_TRACE("written " + std::to_string(step) + " bytes at a time");
        const std::vector<Written> writes = WrittenInSteps(file, step);
        ASSERT_EQ(FileAfter(writes, writes.size(), 0), file);
        for (std::size_t index = 0; index < writes.size(); ++index) {
            for (std::size_t cut = 0; cut <= writes[index].bytes.size(); ++cut) {
                const Bytes left = FileAfter(writes, index, cut);
                // What comes before the fragments is written as it comes.
                const std::size_t kept = std::min(left.size(), trackEnd);
                ASSERT_TRUE(
                    std::equal(left.begin(), left.begin() + static_cast<long>(kept), file.begin()));
                for (const Fragment& fragment : fragments) {
                    SCOPED_TRACE("write " + std::to_string(index) + " cut at " +
                                 std::to_string(cut) + ", fragment at " +
                                 std::to_string(fragment.index));
                    if (left.size() <= fragment.index) {
                        continue;
                    }
                    const auto at = left.begin() + static_cast<long>(fragment.index);
                    const bool headerWhole =
                        left.size() >= fragment.index + kBoxHeaderBytes &&
                        std::equal(at, at + kBoxHeaderBytes,
                                   file.begin() + static_cast<long>(fragment.index));
                    // The header lands last: once it is there, so is all of its fragment.
                    if (headerWhole) {
                        ASSERT_GE(left.size(), fragment.end);
                        ASSERT_TRUE(std::equal(at, left.begin() + static_cast<long>(fragment.end),
                                               file.begin() + static_cast<long>(fragment.index)));
                    }
                }
            }
        }
    }
}

TEST(Mp4FragmentOrder, WritesBackAndIndexesTooLargeToHoldLandAsWritten) {
    const Bytes fileType = Box("ftyp", 12, 1);
    const Bytes large = Box("moof", FragmentOrder::kLargestHeldIndexBytes, 6);
    const Bytes data = Box("mdat", 40, 7);
    Bytes file = fileType;
    file.insert(file.end(), large.begin(), large.end());
    file.insert(file.end(), data.begin(), data.end());
    const std::vector<Written> writes = WrittenInSteps(file, 4096);
    ASSERT_EQ(FileAfter(writes, writes.size(), 0), file);
    // In the muxer's order: each write lies after the one before.
    for (std::size_t index = 1; index < writes.size(); ++index) {
        EXPECT_EQ(writes[index].offset, writes[index - 1].offset + writes[index - 1].bytes.size());
    }

    // A size filled in afterwards, while an index is held: the index goes first, whole, then
    // the write back, so that the file ends as the muxer wrote it.
    const Bytes small = Box("moof", 20, 8);
    Bytes start = fileType;
    start.insert(start.end(), small.begin(), small.end());
    FragmentOrder order;
    std::vector<Written> landed;
    const FragmentOrder::Sink sink = [&](std::uint64_t offset, std::span<const std::uint8_t> b) {
        landed.push_back({offset, Bytes(b.begin(), b.end())});
        return S_OK;
    };
    ASSERT_EQ(order.Write(0, start, sink), S_OK);
    ASSERT_EQ(FileAfter(landed, landed.size(), 0), fileType);
    const Bytes patch = {9, 9};
    ASSERT_EQ(order.Write(2, patch, sink), S_OK);
    Bytes expected = start;
    std::copy(patch.begin(), patch.end(), expected.begin() + 2);
    EXPECT_EQ(FileAfter(landed, landed.size(), 0), expected);

    // A failing disk's answer is passed on.
    FragmentOrder failing;
    const FragmentOrder::Sink full = [](std::uint64_t, std::span<const std::uint8_t>) {
        return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    };
    EXPECT_EQ(failing.Write(0, fileType, full), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
}

}  // namespace
}  // namespace haldor::mediagraph::mp4
