// Reading the host's command and metadata texts into what a writer sends.
#include "engines/mediagraph/writer_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

using amf0::Bytes;

Bytes Text(const std::string& text) {
    Bytes bytes{0x02, static_cast<std::uint8_t>(text.size() >> 8),
                static_cast<std::uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

Bytes Key(const std::string& text) {
    Bytes bytes = Text(text);
    bytes.erase(bytes.begin());
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

const Bytes kNumberOneAndAHalf{0x00, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0};
const Bytes kObjectEnd{0x00, 0x00, 0x09};

TEST(WriterMessages, ACommandIsItsNameAndEachArgumentAsAmf) {
    Bytes message;
    ASSERT_EQ(ReadCommandMessage(u"<invoke name=\"onCue\" returntype=\"xml\"><arguments>"
                                 u"<string>scene 2</string><number>1.5</number><true/><false/>"
                                 u"<null/><undefined/>"
                                 u"<object><property id=\"at\"><number>1.5</number></property>"
                                 u"</object>"
                                 u"<array><property id=\"0\"><string>a</string></property>"
                                 u"<property id=\"1\"><null/></property></array>"
                                 u"</arguments></invoke>",
                                 &message),
              S_OK);
    const Bytes expected = Join({Text("onCue"),
                                 Text("scene 2"),
                                 kNumberOneAndAHalf,
                                 {0x01, 0x01},
                                 {0x01, 0x00},
                                 {0x05},
                                 {0x06},
                                 {0x03},
                                 Key("at"),
                                 kNumberOneAndAHalf,
                                 kObjectEnd,
                                 {0x0A, 0, 0, 0, 2},
                                 Text("a"),
                                 {0x05}});
    EXPECT_EQ(message, expected);

    // No arguments: the name alone.
    ASSERT_EQ(ReadCommandMessage(u"<invoke name=\"ping\" />", &message), S_OK);
    EXPECT_EQ(message, Text("ping"));
}

TEST(WriterMessages, TextsThatAreNoCommandAreRefused) {
    const std::u16string refused[] = {
        u"not xml",
        u"<call name=\"x\" />",
        u"<invoke />",
        u"<invoke name=\"\" />",
        u"<invoke name=\"x\"><arguments><date>1</date></arguments></invoke>",
        u"<invoke name=\"x\"><arguments><number>1.5x</number></arguments></invoke>",
        u"<invoke name=\"x\"><arguments><number></number></arguments></invoke>",
        u"<invoke name=\"x\"><arguments><object><property><null/></property></object>"
        u"</arguments></invoke>",
        u"<invoke name=\"x\"><arguments><object><entry id=\"a\"><null/></entry></object>"
        u"</arguments></invoke>",
        u"<invoke name=\"x\"><arguments><array><property id=\"0\" /></array></arguments>"
        u"</invoke>",
    };
    for (const std::u16string& text : refused) {
        Bytes message{1, 2, 3};
        EXPECT_EQ(ReadCommandMessage(text, &message), E_INVALIDARG);
        EXPECT_TRUE(message.empty());
    }
}

std::u16string CommandNestingObjects(int levels) {
    std::u16string text = u"<invoke name=\"x\"><arguments>";
    for (int level = 0; level < levels; ++level) {
        text += u"<object><property id=\"a\">";
    }
    text += u"<null/>";
    for (int level = 0; level < levels; ++level) {
        text += u"</property></object>";
    }
    return text + u"</arguments></invoke>";
}

TEST(WriterMessages, ValuesNestUpToTheirLimitAndNotOneLevelDeeper) {
    Bytes message;
    EXPECT_EQ(ReadCommandMessage(CommandNestingObjects(kMaxCommandDepth), &message), S_OK);
    EXPECT_EQ(std::count(message.begin(), message.end(), std::uint8_t{0x03}),
              kMaxCommandDepth);  // an object marker for each level
    EXPECT_EQ(ReadCommandMessage(CommandNestingObjects(kMaxCommandDepth + 1), &message),
              E_INVALIDARG);
    EXPECT_TRUE(message.empty());
}

TEST(WriterMessages, CraftedCommandsStayWithinTheirBoundsAndAreReadInOnePass) {
    Bytes message;
    // Nesting beyond the bound is refused, however deep the text goes.
    std::u16string deep = u"<invoke name=\"x\"><arguments>";
    for (int level = 0; level < 1000; ++level) {
        deep += u"<object><property id=\"a\">";
    }
    deep += u"<null/>";
    for (int level = 0; level < 1000; ++level) {
        deep += u"</property></object>";
    }
    deep += u"</arguments></invoke>";
    EXPECT_EQ(ReadCommandMessage(deep, &message), E_INVALIDARG);

    // Two hundred thousand arguments are read in one pass.
    std::u16string many = u"<invoke name=\"x\"><arguments>";
    for (int i = 0; i < 200000; ++i) {
        many += u"<null/>";
    }
    many += u"</arguments></invoke>";
    ASSERT_EQ(ReadCommandMessage(many, &message), S_OK);
    EXPECT_EQ(message.size(), Text("x").size() + 200000);

    // A message beyond the bound is refused.
    const std::u16string huge = u"<invoke name=\"x\"><arguments><string>" +
                                std::u16string(kMaxCommandBytes + 1, u'a') +
                                u"</string></arguments></invoke>";
    EXPECT_EQ(ReadCommandMessage(huge, &message), E_INVALIDARG);
    EXPECT_TRUE(message.empty());
}

TEST(WriterMessages, MetadataEntriesAreTheChildElementsAndMergeByName) {
    MetadataEntries entries;
    ASSERT_EQ(ReadMetadataEntries(u"<meta><title>Live</title><comment>a &amp; b</comment>"
                                  u"<empty /></meta>",
                                  &entries),
              S_OK);
    EXPECT_EQ(entries, (MetadataEntries{{"title", "Live"}, {"comment", "a & b"}, {"empty", ""}}));

    MetadataEntries update;
    ASSERT_EQ(
        ReadMetadataEntries(u"<meta><comment>new</comment><artist>A</artist></meta>", &update),
        S_OK);
    ASSERT_EQ(MergeMetadata(entries, update), S_OK);
    EXPECT_EQ(entries, (MetadataEntries{
                           {"title", "Live"}, {"comment", "new"}, {"empty", ""}, {"artist", "A"}}));

    EXPECT_EQ(ReadMetadataEntries(u"title=Live", &update), E_INVALIDARG);
    EXPECT_TRUE(update.empty());
}

TEST(WriterMessages, MetadataBeyondItsBoundsIsRefusedWhole) {
    std::u16string many = u"<meta>";
    for (std::size_t i = 0; i <= kMaxMetadataEntries; ++i) {
        const std::u16string name = u"e" + Utf8ToUtf16(std::to_string(i));
        many += u"<" + name + u">v</" + name + u">";
    }
    many += u"</meta>";
    MetadataEntries entries;
    EXPECT_EQ(ReadMetadataEntries(many, &entries), E_INVALIDARG);
    EXPECT_TRUE(entries.empty());

    const std::u16string large =
        u"<meta><text>" + std::u16string(kMaxMetadataBytes, u'x') + u"</text></meta>";
    EXPECT_EQ(ReadMetadataEntries(large, &entries), E_INVALIDARG);

    // A merge that would pass the bound leaves the entries as they were.
    MetadataEntries kept(kMaxMetadataEntries, {"", ""});
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kept[i].first = "k" + std::to_string(i);
    }
    const MetadataEntries before = kept;
    EXPECT_EQ(MergeMetadata(kept, {{"another", "v"}}), E_INVALIDARG);
    EXPECT_EQ(kept, before);
    EXPECT_EQ(MergeMetadata(kept, {{"k3", "v"}}), S_OK);
    EXPECT_EQ(kept[3].second, "v");
}

TEST(WriterMessages, TheMetadataMessageIsAnOnMetaDataArrayOfNumbersThenTexts) {
    const Bytes message = MetadataMessage({{"width", 1.5}}, {{"title", "Live"}});
    const Bytes expected = Join({Text("onMetaData"),
                                 {0x08, 0, 0, 0, 2},
                                 Key("width"),
                                 kNumberOneAndAHalf,
                                 Key("title"),
                                 Text("Live"),
                                 kObjectEnd});
    EXPECT_EQ(message, expected);
}

}  // namespace
}  // namespace haldor::mediagraph
