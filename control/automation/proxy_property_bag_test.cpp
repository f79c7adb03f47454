#include "control/automation/proxy_property_bag.h"

#include <gtest/gtest.h>

#include <string>

#include "app/haldor_app.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/descriptor_testing.h"
#include "platform/kernel/events.h"

namespace {

using haldor::kernel::UniqueFd;
using haldor::kernel::testing::AwaitSignalCount;
using haldor::kernel::testing::Duplicate;
using haldor::kernel::testing::MakeEventfd;
using haldor::kernel::testing::TakeSignalCount;

std::u16string Text(BSTR text) {
    return text == nullptr ? std::u16string() : std::u16string(text, SysStringLen(text));
}

class ProxyPropertyBagTest : public ::testing::Test {
protected:
    void SetUp() override {
        CHaldorProxyPropertyBag* made = nullptr;
        ASSERT_EQ(CreateProxyPropertyBag(&made), S_OK);
        bag_ = made;
        made->Release();
        client_ = MakeEventfd();
        ASSERT_TRUE(client_.valid());
        HANDLE event = CreateEventOnDescriptor(Duplicate(client_));
        ASSERT_NE(event, nullptr);
        bag_->ReplaceChangeEvent(event);
    }

    std::pair<HRESULT, std::u16string> Read(const char16_t* name) {
        BSTR value = nullptr;
        const HRESULT hr = bag_->Get(name, &value);
        std::u16string text = Text(value);
        SysFreeString(value);
        return {hr, text};
    }
    std::u16string Xml() {
        BSTR xml = nullptr;
        EXPECT_EQ(bag_->GetDocumentXml(&xml), S_OK);
        std::u16string text = Text(xml);
        SysFreeString(xml);
        return text;
    }

    ComPtr<CHaldorProxyPropertyBag> bag_;
    UniqueFd client_;
};

TEST_F(ProxyPropertyBagTest, ValuesAreAttributesOfTheClientsDocument) {
    ASSERT_EQ(bag_->LoadDocument(u"<configuration a=\"1\"><scene name=\"x\"/></configuration>"),
              S_OK);
    EXPECT_EQ(Read(u"a"), std::make_pair(S_OK, std::u16string(u"1")));
    EXPECT_EQ(Read(u"scene\\name"), std::make_pair(S_OK, std::u16string(u"x")));
    EXPECT_EQ(Read(u"b"), std::make_pair(S_FALSE, std::u16string()));
    EXPECT_EQ(TakeSignalCount(client_), 0u);  // reading changes nothing

    ASSERT_EQ(bag_->Put(u"x", u"2"), S_OK);
    EXPECT_EQ(AwaitSignalCount(client_), 1u);
    EXPECT_NE(Xml().find(u"<configuration a=\"1\" x=\"2\">"), std::u16string::npos);
}

// The client hears one change per completed write: a bracket's writes are announced once, when
// the outermost bracket closes.
TEST_F(ProxyPropertyBagTest, ABracketOfWritesIsAnnouncedOnceWhenTheOutermostOneCloses) {
    ASSERT_EQ(bag_->LoadDocument(u"<configuration/>"), S_OK);
    EXPECT_EQ(bag_->BeginUpdate(), 1u);
    for (const char16_t* name : {u"a", u"b", u"c"}) {
        ASSERT_EQ(bag_->Put(name, u"1"), S_OK);
    }
    EXPECT_EQ(TakeSignalCount(client_), 0u);
    EXPECT_EQ(bag_->EndUpdate(), 0u);
    EXPECT_EQ(AwaitSignalCount(client_), 1u);

    EXPECT_EQ(bag_->BeginUpdate(), 1u);
    EXPECT_EQ(bag_->BeginUpdate(), 2u);
    ASSERT_EQ(bag_->Put(u"a", u"2"), S_OK);
    EXPECT_EQ(bag_->EndUpdate(), 1u);
    EXPECT_EQ(TakeSignalCount(client_), 0u);
    EXPECT_EQ(bag_->EndUpdate(), 0u);
    EXPECT_EQ(AwaitSignalCount(client_), 1u);
}

// Until the client loads a document there are no values: reads are empty, writes fail (and are
// still announced), and the document cannot be read back.
TEST_F(ProxyPropertyBagTest, WithoutADocumentReadsAreEmptyAndWritesFail) {
    EXPECT_EQ(Read(u"a"), std::make_pair(S_FALSE, std::u16string()));
    EXPECT_EQ(bag_->Put(u"a", u"1"), E_FAIL);
    EXPECT_EQ(AwaitSignalCount(client_), 1u);
    BSTR xml = nullptr;
    EXPECT_EQ(bag_->GetDocumentXml(&xml), E_UNEXPECTED);
    EXPECT_EQ(bag_->LoadDocument(u"<configuration"), E_INVALIDARG);
    EXPECT_EQ(bag_->Put(u"a", u"1"), E_FAIL);
    EXPECT_EQ(bag_->Put(nullptr, u"1"), E_POINTER);
}

TEST_F(ProxyPropertyBagTest, WithoutAnEventChangesAreNotAnnounced) {
    bag_->ReplaceChangeEvent(nullptr);
    ASSERT_EQ(bag_->LoadDocument(u"<configuration/>"), S_OK);
    ASSERT_EQ(bag_->Put(u"a", u"1"), S_OK);
    EXPECT_EQ(TakeSignalCount(client_), 0u);
}

// A client's document is outside input: a large one loads and answers without growing work.
TEST_F(ProxyPropertyBagTest, ALargeDocumentLoadsAndAnswers) {
    std::u16string xml = u"<configuration>";
    for (int i = 0; i < 20000; ++i) {
        const std::string index = std::to_string(i);
        xml += u"<v" + std::u16string(index.begin(), index.end()) + u" n=\"" +
               std::u16string(index.begin(), index.end()) + u"\"/>";
    }
    xml += u"</configuration>";
    ASSERT_EQ(bag_->LoadDocument(xml.c_str()), S_OK);
    EXPECT_EQ(Read(u"v19999\\n"), std::make_pair(S_OK, std::u16string(u"19999")));
}

// The texts start as the running program's, and an application configuration written by the
// client is loaded into the program's, below the bag's folder.
TEST(ProxyPropertyBagAppTest, TextsComeFromTheProgramAndConfigurationLoadsIntoIt) {
    CHaldorApp app;
    app.m_moduleFolder = u"/opt/studio";
    app.m_modulePath = u"/opt/studio/haldor";
    app.m_appConfigTexts.configuration = u"<configuration/>";
    CHaldorProxyPropertyBag* made = nullptr;
    ASSERT_EQ(CreateProxyPropertyBag(&made), S_OK);
    const ComPtr<CHaldorProxyPropertyBag> bag(made);
    made->Release();

    BSTR text = nullptr;
    ASSERT_EQ(bag->GetFolder(&text), S_OK);
    EXPECT_EQ(Text(text), u"/opt/studio");
    SysFreeString(text);
    ASSERT_EQ(bag->GetModulePath(&text), S_OK);
    EXPECT_EQ(Text(text), u"/opt/studio/haldor");
    SysFreeString(text);

    const char16_t* configuration =
        u"<configuration><appSettings><param key=\"studio\" value=\"two\"/></appSettings>"
        u"</configuration>";
    bag->LoadAppConfiguration(configuration);
    ASSERT_EQ(bag->GetAppConfiguration(&text), S_OK);
    EXPECT_EQ(Text(text), configuration);
    SysFreeString(text);
    CString value;
    EXPECT_EQ(app.m_appXml.Lookup(u"studio", value, nullptr), 1);
    EXPECT_EQ(value, u"two");
}

}  // namespace
