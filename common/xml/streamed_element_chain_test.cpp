#include "common/xml/streamed_element_chain.h"

#include <gtest/gtest.h>

namespace haldor::xml {
namespace {

CString NamesUpward(Node node) {
    CString names;
    for (; node && node.IsElement(); node = node.Parent()) {
        names += node.Name() + u"/";
    }
    return names;
}

// One element per depth, each reused (and renamed) by the next element written at its depth; a
// tree's refusals hold: one document element, no depth past kMaxXmlDepth.
TEST(StreamedElementChainTest, EachDepthKeepsOneElementUnderTheOneAbove) {
    const DocumentPtr document = Document::Create();
    StreamedElementChain chain(document->AsNode());
    const Node top = chain.Open(1, "scene");
    ASSERT_TRUE(top);
    EXPECT_EQ(document->DocumentElement(), top);
    const Node item = chain.Open(2, "item");
    const Node preset = chain.Open(3, "preset");
    EXPECT_EQ(NamesUpward(preset), u"preset/item/scene/");
    // The next item takes the element the first one had; nothing of the old one is added.
    const Node next = chain.Open(2, "item");
    EXPECT_EQ(next, item);
    const Node placement = chain.Open(2, "placement");
    EXPECT_EQ(placement, item);
    EXPECT_EQ(NamesUpward(chain.Open(3, "item")), u"item/placement/scene/");
    EXPECT_EQ(top.ChildElementCount(u"placement"), 1);
    EXPECT_EQ(top.ChildCount(), 1);
    // What an earlier writer holds stays a valid node, now standing for the later element.
    EXPECT_EQ(NamesUpward(preset), u"item/placement/scene/");

    EXPECT_FALSE(chain.Open(1, "second")) << "one document element";
    EXPECT_FALSE(chain.Open(0, "none"));
    EXPECT_FALSE(chain.Open(5, "gap")) << "past the chain's end";
    for (int depth = 4; depth <= kMaxXmlDepth; ++depth) {
        ASSERT_TRUE(chain.Open(static_cast<std::size_t>(depth), "deep")) << depth;
    }
    EXPECT_FALSE(chain.Open(static_cast<std::size_t>(kMaxXmlDepth) + 1, "deeper"));
}

}  // namespace
}  // namespace haldor::xml
