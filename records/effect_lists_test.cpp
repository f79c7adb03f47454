#include "records/effect_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "platform/com/com_test_objects.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/executable_folder_testing.h"

namespace {

// id, name, pixel shader, vertex shader of each map entry, in map order.
using Entries = std::vector<std::tuple<CString, CString, CString, CString>>;

Entries EntriesOf(const CJXEffectTransitionList& list) {
    Entries entries;
    for (const auto& [key, entry] : list.entries) {
        EXPECT_EQ(key, entry.id);
        entries.emplace_back(entry.id, entry.name, entry.pixelshader, entry.vertexshader);
    }
    return entries;
}

TEST(EffectListsTest, ReadsEntriesKeyedById) {
    const struct {
        const char* what;
        const char16_t* elementName;
        const char16_t* xml;
        Entries entries;
    } cases[] = {
        {"blanks around id and name go, shader texts stay",
         u"transition",
         u"<configuration><transition id=\" fade \" name=\"Fade \">"
         u"<pixelshader>  float4 main() : COLOR { return 0; }\n</pixelshader>"
         u"<vertexshader> vs </vertexshader></transition></configuration>",
         {{u"fade", u"Fade", u"  float4 main() : COLOR { return 0; }\n", u" vs "}}},
        {"entries of another list are not read",
         u"edgeeffect",
         u"<configuration><transition id=\"fade\"/><effect id=\"blur\"/></configuration>",
         {}},
        {"a later entry of the same id wins",
         u"effect",
         u"<configuration><effect id=\"b\" name=\"first b\"><pixelshader>1</pixelshader></effect>"
         u"<effect id=\"a\" name=\"only a\"/>"
         u"<effect id=\"b\" name=\"second b\"><vertexshader>3</vertexshader></effect>"
         u"</configuration>",
         {{u"a", u"only a", u"", u""}, {u"b", u"second b", u"", u"3"}}},
        {"ids in ordinal order; a missing id is the empty key",
         u"effect",
         u"<configuration><effect id=\"b\"/><effect id=\"B\"/><effect name=\"anonymous\"/>"
         u"<effect id=\"a\"/></configuration>",
         {{u"", u"anonymous", u"", u""},
          {u"B", u"", u"", u""},
          {u"a", u"", u"", u""},
          {u"b", u"", u"", u""}}},
        {"shader text is all the text inside its element",
         u"effect",
         u"<configuration><effect id=\"x\"><pixelshader>a<b>b</b><![CDATA[<c>]]></pixelshader>"
         u"</effect></configuration>",
         {{u"x", u"", u"ab<c>", u""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CJXEffectTransitionList list(c.elementName);
        ASSERT_TRUE(ReadRoot(c.xml, u"configuration").ExchangeObject(list));
        EXPECT_EQ(EntriesOf(list), c.entries);
    }
}

TEST(EffectListsTest, ReadingAgainReplacesEveryEntryAndReleasesEngineObjects) {
    ComPtr<ICounter> shader(new CounterObject);
    CJXEffectTransitionList list(u"transition");
    ASSERT_TRUE(ReadRoot(u"<configuration><transition id=\"old\"/><transition id=\"kept\"/>"
                         u"</configuration>",
                         u"configuration")
                    .ExchangeObject(list));
    list.entries[u"old"].engine_object = shader;
    list.entries[u"kept"].command_id = 7;
    ASSERT_EQ(RefCount(shader.Get()), 2u);

    ASSERT_TRUE(ReadRoot(u"<configuration><transition id=\"kept\" name=\"new\"/></configuration>",
                         u"configuration")
                    .ExchangeObject(list));
    EXPECT_EQ(EntriesOf(list), (Entries{{u"kept", u"new", u"", u""}}));
    EXPECT_EQ(list.entries[u"kept"].command_id, 0);
    EXPECT_EQ(list.entry_list.size(), 1u);
    EXPECT_EQ(RefCount(shader.Get()), 1u);
}

TEST(EffectListsTest, AnEntryReleasesItsEngineObjectOnce) {
    ComPtr<ICounter> shader(new CounterObject);
    {
        CJXEffectTransition entry;
        entry.engine_object = shader;
        CJXEffectTransition copy = entry;
        EXPECT_EQ(RefCount(shader.Get()), 3u);
    }
    EXPECT_EQ(RefCount(shader.Get()), 1u);
}

TEST(EffectListsTest, StagedEntriesWriteInTheFileFormAndReadBack) {
    CJXEffectTransitionList written(u"edgeeffect");
    written.entry_list.resize(2);
    written.entry_list[0].id = u"soft";
    written.entry_list[0].name = u"Soft edge";
    written.entry_list[0].pixelshader = u"return a < b;";
    written.entry_list[1].id = u"hard";

    CXMLSerializeNode root = WriteRoot(u"configuration");
    ASSERT_TRUE(root.ExchangeObject(written));
    const CString xml = root.GetDocumentXml();
    EXPECT_EQ(xml,
              u"<configuration><edgeeffect id=\"soft\" name=\"Soft edge\">"
              u"<pixelshader>return a &lt; b;</pixelshader><vertexshader/></edgeeffect>"
              u"<edgeeffect id=\"hard\" name=\"\"><pixelshader/><vertexshader/></edgeeffect>"
              u"</configuration>");

    CJXEffectTransitionList read(u"edgeeffect");
    ASSERT_TRUE(ReadRoot(xml, u"configuration").ExchangeObject(read));
    EXPECT_EQ(EntriesOf(read),
              (Entries{{u"hard", u"", u"", u""}, {u"soft", u"Soft edge", u"return a < b;", u""}}));
}

class EffectListFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_testing::SetExecutableFolder(Folder());
        std::filesystem::create_directory(folder_.path() / "Haldor");
    }
    void TearDown() override { module_testing::ResetExecutableFolder(); }

    std::u16string Folder() const { return Utf8ToUtf16(folder_.path().string()); }
    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_.path() / "Haldor" / name, std::ios::binary) << bytes;
    }

    haldor::testing::TemporaryFolder folder_;
};

TEST_F(EffectListFilesTest, EachListHasItsFileBesideTheExecutable) {
    const CString folder(Folder());
    EXPECT_EQ(EffectListFilePath(u"transition"), folder + u"\\Haldor\\transitions.re3");
    EXPECT_EQ(EffectListFilePath(u"edgeeffect"), folder + u"\\Haldor\\edgeeffects.re3");
    EXPECT_EQ(EffectListFilePath(u"effect"), folder + u"\\Haldor\\effects.re3");
    EXPECT_EQ(EffectListFilePath(u"effects"), u"");
}

TEST_F(EffectListFilesTest, ReadsTheInstalledFilesAndKeepsTheirText) {
    WriteFile("transitions.re3",
              "<?xml version=\"1.0\"?>\n<configuration>"
              "<transition id=\"fade\" name=\"Fade\"><pixelshader>ps</pixelshader></transition>"
              "</configuration>");
    WriteFile("effects.re3", "<configuration><effect id=\"blur\" name=\"Blur\"/></configuration>");

    CJXEffectTransitionList transitions(u"transition");
    const EffectListDocument transitionDocument =
        ReadEffectListDocument(transitions, EffectListFilePath(transitions.element_name), true);
    EXPECT_TRUE(transitionDocument.loaded);
    EXPECT_TRUE(transitionDocument.exchanged);
    EXPECT_EQ(transitionDocument.text,
              u"<?xml version=\"1.0\"?><configuration><transition id=\"fade\" name=\"Fade\">"
              u"<pixelshader>ps</pixelshader></transition></configuration>");
    EXPECT_EQ(EntriesOf(transitions), (Entries{{u"fade", u"Fade", u"ps", u""}}));

    CJXEffectTransitionList effects(u"effect");
    EXPECT_TRUE(
        ReadEffectListDocument(effects, EffectListFilePath(effects.element_name), true).exchanged);
    EXPECT_EQ(EntriesOf(effects), (Entries{{u"blur", u"Blur", u"", u""}}));

    // No edge-effect file is installed.
    CJXEffectTransitionList edges(u"edgeeffect");
    const EffectListDocument edgeDocument =
        ReadEffectListDocument(edges, EffectListFilePath(edges.element_name), true);
    EXPECT_FALSE(edgeDocument.loaded);
    EXPECT_FALSE(edgeDocument.exchanged);
    EXPECT_EQ(edgeDocument.text, u"");
    EXPECT_TRUE(edges.entries.empty());
}

TEST_F(EffectListFilesTest, DamagedOrForeignDocumentsLeaveTheListAsItWas) {
    const struct {
        const char* what;
        const char* bytes;
        bool loaded;
    } cases[] = {
        {"empty file", "", false},
        {"not XML", "transition fade\n", false},
        {"cut short", "<configuration><effect id=\"blur\"", false},
        {"another root element", "<effects><effect id=\"blur\"/></effects>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("effects.re3", c.bytes);
        CJXEffectTransitionList list(u"effect");
        list.entries[u"builtin"].id = u"builtin";
        list.entries[u"builtin"].name = u"kept";
        const EffectListDocument document =
            ReadEffectListDocument(list, EffectListFilePath(list.element_name), true);
        EXPECT_EQ(document.loaded, c.loaded);
        EXPECT_FALSE(document.exchanged);
        EXPECT_EQ(document.text.IsEmpty(), !c.loaded);
        EXPECT_EQ(EntriesOf(list), (Entries{{u"builtin", u"kept", u"", u""}}));
    }
}

TEST(EffectListsTest, ReadsADocumentGivenAsText) {
    CJXEffectTransitionList list(u"transition");
    const EffectListDocument document = ReadEffectListDocument(
        list, u"<configuration>\n  <transition id=\"wipe\"/>\n</configuration>", false);
    EXPECT_TRUE(document.loaded);
    EXPECT_TRUE(document.exchanged);
    EXPECT_EQ(EntriesOf(list), (Entries{{u"wipe", u"", u"", u""}}));
}

}  // namespace
