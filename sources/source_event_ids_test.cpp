#include "sources/source_event_ids.h"

#include <gtest/gtest.h>

#include <set>

#include "sources/video_source.h"
#include "sources/video_source_test_support.h"

namespace {

TEST(SourceEventIdsTest, EachSourceHasItsOwnIdAndIsFoundByItWithAReference) {
    ComPtr<CVideoSource> first = NewSource();
    ComPtr<CVideoSource> second = NewSource();
    const SourceEventId firstId = first->m_eventRegistration.Id();
    EXPECT_NE(firstId, 0u);
    EXPECT_NE(firstId, second->m_eventRegistration.Id());

    ComPtr<CVideoSource> found = FindSourceByEventId(firstId);
    ASSERT_EQ(found.Get(), first.Get());
    // The reference is the finder's own: the source outlives its first holder.
    first.Reset();
    EXPECT_EQ(found->m_eventRegistration.Id(), firstId);
}

TEST(SourceEventIdsTest, AReleasedSourceIsNotFoundAndItsIdIsNeverGivenAgain) {
    ComPtr<CVideoSource> source = NewSource();
    const SourceEventId id = source->m_eventRegistration.Id();
    source.Reset();
    EXPECT_FALSE(FindSourceByEventId(id));

    std::set<SourceEventId> later;
    for (int i = 0; i < 100; ++i) {
        later.insert(NewSource()->m_eventRegistration.Id());
    }
    EXPECT_EQ(later.count(id), 0u);
    EXPECT_EQ(later.size(), 100u);
}

TEST(SourceEventIdsTest, NoIdThatWasNeverGivenFindsASource) {
    ComPtr<CVideoSource> source = NewSource();
    EXPECT_FALSE(FindSourceByEventId(0));
    EXPECT_FALSE(FindSourceByEventId(~SourceEventId{0}));
}

}  // namespace
