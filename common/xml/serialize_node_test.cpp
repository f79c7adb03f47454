#include "common/xml/serialize_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "common/xml/xml_test_folder.h"
#include "platform/com/com_object.h"
#include "platform/files/standard_error_testing.h"
#include "platform/text/convert.h"

namespace {

using haldor::xml::ScratchFolder;

using ::ReadRoot;
using ::WriteRoot;

CXMLSerializeNode ReadRoot(const CString& xml) {
    return ReadRoot(xml, u"r");
}
CXMLSerializeNode WriteRoot() {
    return WriteRoot(u"r");
}

constexpr GUID kOtherGuid{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

// ---- Reading typed fields ----

template <class T>
struct ReadCase {
    const char16_t* attribute;  // null: the attribute is absent
    T expected;
    bool read;
};

// Reads attribute "v" of <r> into a field with the step default `fallback`, for every case.
template <class T>
void ExpectReads(const std::vector<ReadCase<T>>& cases, const T& fallback, const T& before) {
    for (const ReadCase<T>& c : cases) {
        const CString xml =
            c.attribute != nullptr ? CString(u"<r v=\"") + c.attribute + u"\"/>" : CString(u"<r/>");
        CXMLSerializeNode r = ReadRoot(xml);
        T field = before;
        EXPECT_EQ(r.ExchangeField(u"v", NODE_ATTRIBUTE, field, fallback), c.read) << Narrow(xml);
        EXPECT_EQ(field, c.expected) << Narrow(xml);
    }
}

TEST(SerializeNodeReadTest, Int32TakesTheLeadingNumberAndTheDefaultOnlyWhenEmptyOrAbsent) {
    ExpectReads<INT>(
        {
            {nullptr, 77, false},
            {u"", 77, false},
            {u"abc", 0, true},
            {u"12abc", 12, true},
            {u" \t-5", -5, true},
            {u"+7", 7, true},
            {u"- 7", 0, true},
            {u"0,5", 0, true},
            {u"2147483647", INT32_MAX, true},
            {u"2147483648", INT32_MAX, true},
            {u"-2147483648", INT32_MIN, true},
            {u"-99999999999999999999999", INT32_MIN, true},
        },
        77, 3);
}

TEST(SerializeNodeReadTest, BoolKeepsTheLowEightBitsOfTheNumber) {
    ExpectReads<BYTE>(
        {
            {u"true", 0, true},
            {u"1", 1, true},
            {u"255", 255, true},
            {u"256", 0, true},
            {u"-1", 255, true},
            {u"258", 2, true},
            {u"", 9, false},
        },
        9, 1);
}

TEST(SerializeNodeReadTest, UInt32KeepsTheLowBitsOfASigned64BitReading) {
    ExpectReads<DWORD>(
        {
            {u"-1", 4294967295u, true},
            {u"4294967295", 4294967295u, true},
            {u"4294967296", 0, true},
            {u"4294967297", 1, true},
            {u"99999999999999999999", 0xFFFFFFFFu, true},  // saturates at 2^63 - 1 first
            {u"", 5, false},
        },
        5, 1);
}

TEST(SerializeNodeReadTest, Int64Saturates) {
    ExpectReads<INT64>(
        {
            {u"9223372036854775807", INT64_MAX, true},
            {u"9223372036854775808", INT64_MAX, true},
            {u"-9223372036854775808", INT64_MIN, true},
            {u"-9223372036854775809", INT64_MIN, true},
            {u"333333x", 333333, true},
            {u"", -4, false},
        },
        -4, 1);
}

TEST(SerializeNodeReadTest, UInt64NegatesModuloTwoToThe64AndSaturates) {
    ExpectReads<UINT64>(
        {
            {u"-1", UINT64_MAX, true},
            {u"-2", UINT64_MAX - 1, true},
            {u"18446744073709551615", UINT64_MAX, true},
            {u"18446744073709551616", UINT64_MAX, true},
            {u"-18446744073709551616", UINT64_MAX, true},
            {u"", 6, false},
        },
        6, 1);
}

TEST(SerializeNodeReadTest, FloatingPointReadsWithAPointWhateverTheText) {
    const float inf = std::numeric_limits<float>::infinity();
    ExpectReads<float>(
        {
            {u"5.000000000e-01", 0.5f, true},
            {u"0,5", 0.0f, true},
            {u"1.000000015e-01", 0.1f, true},
            {u"abc", 0.0f, true},
            {u"1e40", inf, true},
            {u"-1e40", -inf, true},
            {u"3.4028235e38", std::numeric_limits<float>::max(), true},
            {u"", 2.0f, false},
        },
        2.0f, 1.0f);
    ExpectReads<double>(
        {
            {u"2.5E+3", 2500.0, true},
            {u" -1.25x", -1.25, true},
            {u".5", 0.5, true},
            {u"+4", 4.0, true},
            {u"1e", 1.0, true},
            {u"+-1", 0.0, true},
            {u"1e400", std::numeric_limits<double>::infinity(), true},
            {u"-1e400", -std::numeric_limits<double>::infinity(), true},
            {u"1e-400", 0.0, true},
            {u"", 7.0, false},
        },
        7.0, 1.0);
}

TEST(SerializeNodeReadTest, GuidNeedsTheBracedFormElseTakesTheDefault) {
    ExpectReads<GUID>(
        {
            {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", kSampleGuid, true},
            {u"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}", kSampleGuid, true},
            {u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", kOtherGuid, false},
            {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}x", kOtherGuid, false},
            {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FZ}", kOtherGuid, false},
            {u"", kOtherGuid, false},
            {nullptr, kOtherGuid, false},
        },
        kOtherGuid, GUID_NULL);
}

TEST(SerializeNodeReadTest, StringIsEmptyWhenPresentButEmptyAndTheDefaultWhenAbsent) {
    ExpectReads<CString>(
        {
            {u"", CString(), true},
            {nullptr, CString(u"dflt"), false},
            {u" a &amp; \u00e9\U0001F600 ", CString(u" a & \u00e9\U0001F600 "), true},
        },
        CString(u"dflt"), CString(u"before"));
}

// Each lookup starts where the previous one ended; steps in another order than the document's,
// repeated or missing must still find their own attributes.
TEST(SerializeNodeReadTest, AttributesAreFoundWhateverTheOrderOfTheFieldSteps) {
    CXMLSerializeNode r = ReadRoot(u"<r a=\"1\" b=\"2\" c=\"3\" d=\"4\" \u00e9=\"5\" ab=\"6\"/>");
    struct Step {
        const char16_t* name;
        INT expected;
        bool read;
    };
    const Step steps[] = {
        {u"c", 3, true},
        {u"d", 4, true},
        {u"a", 1, true},
        {u"x", -1, false},
        {u"d", 4, true},
        {u"b", 2, true},
        {u"b", 2, true},
        {u"a", 1, true},
        {u"c:1", 3, true},
        {u"", -1, false},
        // A name beyond ASCII; then "a" where the next attribute is "ab"; an empty base name.
        {u"\u00e9", 5, true},
        {u"a", 1, true},
        {u"ab:4", 6, true},
        {u":2", -1, false},
    };
    for (const Step& step : steps) {
        INT field = 0;
        EXPECT_EQ(r.ExchangeField(step.name, NODE_ATTRIBUTE, field, -1), step.read)
            << Narrow(step.name);
        EXPECT_EQ(field, step.expected) << Narrow(step.name);
    }
}

TEST(SerializeNodeReadTest, ElementFieldsReadAllDescendantText) {
    CXMLSerializeNode r = ReadRoot(u"<r><n>1<b>2</b>3</n><s>a<b>b</b></s><e/></r>");
    INT number = 0;
    CString text;
    EXPECT_TRUE(r.ExchangeField(u"n", NODE_ELEMENT, number, -1));
    EXPECT_EQ(number, 123);
    EXPECT_TRUE(r.ExchangeField(u"s", NODE_ELEMENT, text, CString(u"x")));
    EXPECT_EQ(text, u"ab");
    EXPECT_FALSE(r.ExchangeField(u"e", NODE_ELEMENT, number, -1)) << "an empty element";
    EXPECT_EQ(number, -1);
}

TEST(SerializeNodeReadTest, AnEmptyNameExchangesTheNodeItself) {
    CXMLSerializeNode r = ReadRoot(u"<r a=\"9\">42</r>");
    INT own = 0;
    EXPECT_TRUE(r.ExchangeField(u"", NODE_ELEMENT, own, -1));
    EXPECT_EQ(own, 42);

    CXMLSerializeNode attribute = r.GetChild(u"a", NODE_ATTRIBUTE, false);
    EXPECT_TRUE(attribute.ExchangeField(nullptr, NODE_ELEMENT, own, -1));
    EXPECT_EQ(own, 9);
}

// ---- Writing typed fields ----

// The text of attribute "v" after writing the field with `write`.
template <class T>
CString Written(T value) {
    CXMLSerializeNode r = WriteRoot();
    EXPECT_TRUE(r.ExchangeField(u"v", NODE_ATTRIBUTE, value, T()));
    return r.node.Attribute(u"v").Text();
}

TEST(SerializeNodeWriteTest, ValuesAreWrittenInTheirFixedForms) {
    EXPECT_EQ(Written<INT>(-5), u"-5");
    EXPECT_EQ(Written<INT>(INT32_MIN), u"-2147483648");
    EXPECT_EQ(Written<BYTE>(200), u"200");
    EXPECT_EQ(Written<DWORD>(4294967295u), u"4294967295");
    EXPECT_EQ(Written<INT64>(INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(Written<UINT64>(UINT64_MAX), u"18446744073709551615");
    EXPECT_EQ(Written<float>(0.5f), u"5.000000000e-01");
    EXPECT_EQ(Written<float>(0.1f), u"1.000000015e-01");
    EXPECT_EQ(Written<double>(-1234.5), u"-1.234500000e+03");
    EXPECT_EQ(Written<double>(0.0), u"0.000000000e+00");
    EXPECT_EQ(Written<GUID>(kSampleGuid), u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    EXPECT_EQ(Written<GUID>(GUID_NULL), u"{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(Written<CString>(CString(u"a<\"&")), u"a<\"&");
}

TEST(SerializeNodeWriteTest, ValuesReadBackUnchanged) {
    CXMLSerializeNode w = WriteRoot();
    DWORD big = 4294967295u;
    float half = 0.5f;
    double third = 1.0 / 3.0;
    GUID guid = kSampleGuid;
    w.ExchangeField(u"u", NODE_ATTRIBUTE, big, 0u);
    w.ExchangeField(u"f", NODE_ATTRIBUTE, half, 0.0f);
    w.ExchangeField(u"d", NODE_ATTRIBUTE, third, 0.0);
    w.ExchangeField(u"g", NODE_ATTRIBUTE, guid, GUID_NULL);

    CXMLSerializeNode r = ReadRoot(w.GetDocumentXml());
    DWORD bigBack = 0;
    float halfBack = 0;
    double thirdBack = 0;
    GUID guidBack = GUID_NULL;
    EXPECT_TRUE(r.ExchangeField(u"u", NODE_ATTRIBUTE, bigBack, 0u));
    EXPECT_TRUE(r.ExchangeField(u"f", NODE_ATTRIBUTE, halfBack, 0.0f));
    EXPECT_TRUE(r.ExchangeField(u"d", NODE_ATTRIBUTE, thirdBack, 0.0));
    EXPECT_TRUE(r.ExchangeField(u"g", NODE_ATTRIBUTE, guidBack, GUID_NULL));
    EXPECT_EQ(bigBack, big);
    EXPECT_EQ(halfBack, half);
    EXPECT_NEAR(thirdBack, third, 1e-9);
    EXPECT_EQ(guidBack, guid);
}

TEST(SerializeNodeWriteTest, UInt32MinusOneIsWrittenBackAsItsUnsignedValue) {
    CXMLSerializeNode r = ReadRoot(u"<r v=\"-1\"/>");
    DWORD value = 0;
    ASSERT_TRUE(r.ExchangeField(u"v", NODE_ATTRIBUTE, value, 0u));
    EXPECT_EQ(Written<DWORD>(value), u"4294967295");
}

TEST(SerializeNodeWriteTest, AttributesFollowTheFieldStepsAndARepeatedNameReplacesInPlace) {
    CXMLSerializeNode w = WriteRoot();
    INT x = 1, y = 2, again = 3;
    w.ExchangeField(u"x", NODE_ATTRIBUTE, x, 0);
    w.ExchangeField(u"y", NODE_ATTRIBUTE, y, 0);
    w.ExchangeField(u"x", NODE_ATTRIBUTE, again, 0);
    EXPECT_EQ(w.GetDocumentXml(), u"<r x=\"3\" y=\"2\"/>");
}

TEST(SerializeNodeWriteTest, ElementFieldsAndTheNodeItselfGetText) {
    CXMLSerializeNode w = WriteRoot();
    CString shader(u"float4 main() : SV_Target { return 0; }");
    INT own = 5;
    w.ExchangeField(u"shader", NODE_ELEMENT, shader, CString());
    w.ExchangeField(u"", NODE_ELEMENT, own, 0);
    EXPECT_EQ(w.GetDocumentXml(),
              u"<r><shader>float4 main() : SV_Target { return 0; }</shader>5</r>");
}

// Texts XML cannot hold: the document gets what it can hold, the model keeps the whole text, and
// the first such text of each document is logged.
TEST(SerializeNodeWriteTest, UnitsXmlCannotHoldAreLeftOutOfTheDocumentButNotTheModel) {
    const std::u16string odd(
        u"a\0b\u0001c\xD800"
        u"d\uFFFFe",
        9);
    const CString original(odd);
    standard_error_testing::StandardErrorCapture log;
    CXMLSerializeNode w = WriteRoot();
    CString attribute = original;
    CString element = original;
    CString packed = original;
    CString key = original;
    EXPECT_TRUE(w.ExchangeField(u"name", NODE_ATTRIBUTE, attribute, CString(u"default")));
    EXPECT_TRUE(w.ExchangeField(u"text", NODE_ELEMENT, element, CString(u"default")));
    EXPECT_TRUE(w.GetChild(u"packed", NODE_ATTRIBUTE, false).ExchangeString(packed));
    std::map<CString, CString> map{{key, original}};
    EXPECT_TRUE(w.ExchangeStringMap(u"entry", map));
    for (const CString* field : {&attribute, &element, &packed}) {
        EXPECT_EQ(*field, original) << "writing never changes the model";
    }
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, original);
    EXPECT_EQ(map.begin()->second, original);

    const CString xml = w.GetDocumentXml();
    EXPECT_EQ(xml,
              u"<r name=\"abcde\" packed=\"abcde\"><text>abcde</text>"
              u"<entry __map_id=\"abcde\">abcde</entry></r>");
    CString back;
    EXPECT_TRUE(ReadRoot(xml).ExchangeField(u"name", NODE_ATTRIBUTE, back, CString()));
    EXPECT_EQ(back, u"abcde");

    const std::string logged = log.Captured();
    EXPECT_NE(logged.find("4 characters XML cannot hold left out of the saved \"name\""),
              std::string::npos)
        << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << "one line per document";
    CString again = original;
    WriteRoot().ExchangeField(u"other", NODE_ATTRIBUTE, again, CString());
    const std::string loggedAgain = log.Captured();
    EXPECT_EQ(std::count(loggedAgain.begin(), loggedAgain.end(), '\n'), 2)
        << "a new document logs again";
}

// ---- Navigation ----

TEST(SerializeNodeNavigationTest, AnIndexedNameReadsThatChildButSavingAlwaysAppends) {
    CXMLSerializeNode r = ReadRoot(u"<r><item v=\"0\"/><other/><item v=\"1\"/><item v=\"2\"/></r>");
    EXPECT_EQ(r.GetChild(u"item:2", NODE_ELEMENT, false).node.Attribute(u"v").Text(), u"2");
    EXPECT_EQ(r.GetChild(u"item", NODE_ELEMENT, false).node.Attribute(u"v").Text(), u"0");
    EXPECT_FALSE(r.GetChild(u"item:3", NODE_ELEMENT, false).node);
    EXPECT_FALSE(r.GetChild(u"item:-1", NODE_ELEMENT, false).node);

    CXMLSerializeNode w = WriteRoot();
    EXPECT_TRUE(w.GetChild(u"item:2", NODE_ELEMENT, false).node);
    EXPECT_TRUE(w.GetChild(u"item:0", NODE_ELEMENT, false).node);
    EXPECT_EQ(w.GetDocumentXml(), u"<r><item/><item/></r>");
}

TEST(SerializeNodeNavigationTest, ReuseExistingTakesTheFirstElementOfTheWholeName) {
    CXMLSerializeNode w = WriteRoot();
    const haldor::xml::Node first = w.GetChild(u"a", NODE_ELEMENT, true).node;
    EXPECT_EQ(w.GetChild(u"a", NODE_ELEMENT, true).node, first);
    EXPECT_NE(w.GetChild(u"a", NODE_ELEMENT, false).node, first);
    // The reused name is the one passed, not its base name.
    w.GetChild(u"a:1", NODE_ELEMENT, true);
    EXPECT_EQ(w.GetDocumentXml(), u"<r><a/><a/><a/></r>");
}

TEST(SerializeNodeNavigationTest, SplitListNameCutsAtTheFirstColon) {
    struct Case {
        const char16_t* name;
        const char16_t* base;
        int index;
    };
    const Case cases[] = {
        {u"item:2", u"item", 2},   {u"item", u"item", 0}, {u"item:", u"item", 0},
        {u"item: 7x", u"item", 7}, {u"a:b:3", u"a", 0},   {u"item:-4", u"item", -4},
        {u":5", u"", 5},           {u"", u"", 0},
    };
    for (const Case& c : cases) {
        CString name(c.name);
        EXPECT_EQ(SplitListName(name), c.index) << Narrow(c.name);
        EXPECT_EQ(name, c.base) << Narrow(c.name);
    }
}

TEST(SerializeNodeNavigationTest, CountChildrenCountsEveryNodeForAnEmptyName) {
    CXMLSerializeNode r = ReadRoot(u"<r>text<a/><!--c--><a/><b/><?pi x?></r>");
    EXPECT_EQ(r.CountChildren(u""), 6);
    EXPECT_EQ(r.CountChildren(nullptr), 6);
    EXPECT_EQ(r.CountChildren(u"a"), 2);
    EXPECT_EQ(r.CountChildren(u"pi"), 0) << "only elements are counted by name";
    EXPECT_EQ(r.CountChildren(u"zz"), 0);
    EXPECT_EQ(r.CountChildren(u"a b"), -1);
    EXPECT_EQ(r.GetChild(u"a", NODE_ELEMENT, false).CountChildren(u""), 0);
}

TEST(SerializeNodeNavigationTest, FindAndCreateChildNodes) {
    CXMLSerializeNode w = WriteRoot();
    EXPECT_TRUE(w.CreateChildNode(NODE_ELEMENT, u"e"));
    EXPECT_TRUE(w.CreateChildNode(NODE_ATTRIBUTE, u"a"));
    EXPECT_TRUE(w.CreateChildNode(7, u"e")) << "every kind but 2 is an element";
    EXPECT_FALSE(w.CreateChildNode(NODE_ELEMENT, u"not a name"));
    EXPECT_EQ(w.GetDocumentXml(), u"<r a=\"\"><e/><e/></r>");

    EXPECT_EQ(w.FindChildNode(NODE_ELEMENT, u"e", 1).Parent(), w.node);
    EXPECT_FALSE(w.FindChildNode(NODE_ELEMENT, u"e", 2));
    EXPECT_EQ(w.FindChildNode(NODE_ATTRIBUTE, u"a", 0).Name(), u"a");
    EXPECT_FALSE(w.FindChildNode(NODE_ATTRIBUTE, u"b", 0));
}

// ---- Records ----

class InnerRecord : public CXMLSerializable {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override {
        node.ExchangeField(u"depth", NODE_ATTRIBUTE, depth, 1);
        return true;
    }
    INT depth = 100;  // the constructor's value differs from the step default
};

class TestRecord : public CXMLSerializable {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override {
        node.ExchangeField(u"width", NODE_ATTRIBUTE, width, 0);
        node.ExchangeField(u"desc", NODE_ATTRIBUTE, desc, CString(u"none"));
        node.ExchangeField(u"inner", NODE_ELEMENT, inner);
        return true;
    }
    INT width = -1;
    CString desc = u"constructed";
    InnerRecord inner;
};

// Reads `xml` as a whole document the way record readers do.
bool ReadDocument(const CString& xml, const WCHAR* rootName, CXMLSerializable& record) {
    CXMLSerializeNode root(true, 0);
    if (!root.LoadDocument(xml, false)) {
        return false;
    }
    CXMLSerializeNode element = root.GetChild(rootName, NODE_ELEMENT, true);
    return element.ExchangeObject(record);
}

TEST(SerializeNodeRecordTest, AWholeRecordRoundTripsWithoutADeclaration) {
    TestRecord record;
    record.width = 1280;
    record.desc = u"HD";
    record.inner.depth = 3;
    CXMLSerializeNode root(false, 0);
    ASSERT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode element = root.GetChild(u"configuration", NODE_ELEMENT, true);
    ASSERT_TRUE(element.ExchangeObject(record));
    const CString xml = root.GetDocumentXml();
    EXPECT_EQ(xml,
              u"<configuration width=\"1280\" desc=\"HD\"><inner depth=\"3\"/></configuration>");
    EXPECT_EQ(element.GetXml(), xml);
    EXPECT_EQ(ReadRoot(xml, u"configuration").GetChild(u"width", NODE_ATTRIBUTE, false).GetXml(),
              u"width=\"1280\"");

    TestRecord back;
    ASSERT_TRUE(ReadDocument(xml, u"configuration", back));
    EXPECT_EQ(back.width, 1280);
    EXPECT_EQ(back.desc, u"HD");
    EXPECT_EQ(back.inner.depth, 3);
}

// An item's element carries about 150 fields, part of them written and read through a copy of
// its wrapper (a member record's fields share the element).
TEST(SerializeNodeRecordTest, AnElementWithManyFieldsRoundTripsThroughCopiedWrappers) {
    constexpr int kFields = 120;
    const auto name = [](const char16_t* prefix, int i) {
        CString text;
        text.Format(u"%s%d", prefix, i);
        return text;
    };
    CXMLSerializeNode w = WriteRoot();
    CXMLSerializeNode wCopy(w);
    for (int i = 0; i < kFields; ++i) {
        INT value = i;
        (i % 2 == 0 ? w : wCopy).ExchangeField(name(u"f", i), NODE_ATTRIBUTE, value, 0);
    }
    INT again = -1;
    wCopy.ExchangeField(u"f0", NODE_ATTRIBUTE, again, 0);
    w.ExchangeField(u"f119", NODE_ATTRIBUTE, again, 0);
    const CString xml = w.GetDocumentXml();
    EXPECT_EQ(std::count(xml.str().begin(), xml.str().end(), u'='), kFields)
        << "a repeated field replaces its attribute";

    CXMLSerializeNode r = ReadRoot(xml);
    CXMLSerializeNode rCopy(r);
    for (int i = kFields - 1; i >= 0; --i) {
        INT value = 0;
        EXPECT_TRUE(
            (i % 3 == 0 ? rCopy : r).ExchangeField(name(u"f", i), NODE_ATTRIBUTE, value, 7));
        EXPECT_EQ(value, i == 0 || i == kFields - 1 ? -1 : i) << i;
        EXPECT_FALSE(r.ExchangeField(name(u"g", i), NODE_ATTRIBUTE, value, 7)) << i;
        EXPECT_EQ(value, 7);
    }
}

TEST(SerializeNodeRecordTest, MissingFieldsTakeTheStepDefaultsAndAMissingMemberIsRebuilt) {
    TestRecord record;
    record.width = 5;
    record.desc = u"kept?";
    record.inner.depth = 7;
    ASSERT_TRUE(ReadDocument(u"<configuration/>", u"configuration", record));
    EXPECT_EQ(record.width, 0);
    EXPECT_EQ(record.desc, u"none");
    EXPECT_EQ(record.inner.depth, 100) << "a newly constructed member, not the step defaults";

    ASSERT_TRUE(ReadDocument(u"<configuration><inner/></configuration>", u"configuration", record));
    EXPECT_EQ(record.inner.depth, 1) << "a present member takes its own step defaults";
}

TEST(SerializeNodeRecordTest, ADocumentWithAnotherRootOrNoneLeavesTheRecordAsItWas) {
    const CString inputs[] = {u"<other width=\"5\"/>", u"<configuration", u""};
    for (const CString& xml : inputs) {
        TestRecord record;
        record.width = 42;
        EXPECT_FALSE(ReadDocument(xml, u"configuration", record)) << Narrow(xml);
        EXPECT_EQ(record.width, 42) << Narrow(xml);
        EXPECT_EQ(record.desc, u"constructed") << Narrow(xml);
    }
}

TEST(SerializeNodeRecordTest, AWrapperWithoutNodeExchangesNothing) {
    for (bool loading : {true, false}) {
        CXMLSerializeNode empty(loading, 0);
        INT i = 1;
        BYTE b = 1;
        DWORD u = 1;
        INT64 l = 1;
        UINT64 ul = 1;
        float f = 1;
        double d = 1;
        GUID g = kSampleGuid;
        CString s = u"s";
        TestRecord record;
        EXPECT_FALSE(empty.ExchangeInt(i));
        EXPECT_FALSE(empty.ExchangeBool(b));
        EXPECT_FALSE(empty.ExchangeUInt32(u));
        EXPECT_FALSE(empty.ExchangeInt64(l));
        EXPECT_FALSE(empty.ExchangeUInt64(ul));
        EXPECT_FALSE(empty.ExchangeFloat(f));
        EXPECT_FALSE(empty.ExchangeDouble(d));
        EXPECT_FALSE(empty.ExchangeGuid(g));
        EXPECT_FALSE(empty.ExchangeString(s));
        EXPECT_FALSE(empty.ExchangeObject(record));
        EXPECT_EQ(empty.CountChildren(u""), 0);
        EXPECT_EQ(empty.GetXml(), u"");
        EXPECT_EQ(empty.GetDocumentXml(), u"");
        EXPECT_FALSE(empty.GetChild(u"x", NODE_ELEMENT, true).node);
        EXPECT_FALSE(empty.ExchangeField(u"x", NODE_ATTRIBUTE, i, 8));
        EXPECT_EQ(i, loading ? 8 : 1) << "defaults apply only while reading";
        EXPECT_EQ(s, u"s") << "the typed exchange itself leaves the field alone";
        EXPECT_EQ(record.width, -1);
    }
}

// A step that cannot write (here: no node) leaves the field and a member record as they were.
TEST(SerializeNodeWriteTest, AFailedWriteKeepsTheFieldAndTheMemberRecord) {
    TestRecord record;
    record.width = 5;
    record.inner.depth = 7;
    CXMLSerializeNode empty(false, 0);
    EXPECT_FALSE(empty.ExchangeField(u"w", NODE_ATTRIBUTE, record.width, 0));
    EXPECT_FALSE(empty.ExchangeField(u"inner", NODE_ELEMENT, record.inner));
    EXPECT_EQ(record.width, 5);
    EXPECT_EQ(record.inner.depth, 7);
}

// A record that writes its two numbers packed in mode 1, and notes what its wrapper carried.
class ModalRecord : public CXMLSerializable {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override {
        sawMode = node.mode;
        sawStats = node.options.count(u"stats") != 0;
        if (!node.loading && node.mode == 1) {
            CString packed;
            packed.Format(u"a:%i|b:%i", a, b);
            node.ExchangeField(u"packed", NODE_ATTRIBUTE, packed, CString());
        } else {
            node.ExchangeField(u"a", NODE_ATTRIBUTE, a, 0);
            node.ExchangeField(u"b", NODE_ATTRIBUTE, b, 0);
        }
        return true;
    }
    INT a = 1;
    INT b = 2;
    int sawMode = -1;
    bool sawStats = false;
};

class HolderRecord : public CXMLSerializable {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override {
        return node.ExchangeField(u"modal", NODE_ELEMENT, modal);
    }
    ModalRecord modal;
};

TEST(SerializeNodeRecordTest, ModeAndOptionsReachEveryChildWrapper) {
    struct Case {
        int mode;
        bool stats;
        const char16_t* xml;
    };
    const Case cases[] = {
        {0, false, u"<h><modal a=\"1\" b=\"2\"/></h>"},
        {1, true, u"<h><modal packed=\"a:1|b:2\"/></h>"},
    };
    for (const Case& c : cases) {
        CXMLSerializeNode root(false, c.mode);
        if (c.stats) {
            root.options[u"stats"] = CString();
        }
        ASSERT_EQ(root.NewDocument(), S_OK);
        HolderRecord holder;
        ASSERT_TRUE(root.GetChild(u"h", NODE_ELEMENT, true).ExchangeObject(holder));
        EXPECT_EQ(root.GetDocumentXml(), c.xml);
        EXPECT_EQ(holder.modal.sawMode, c.mode);
        EXPECT_EQ(holder.modal.sawStats, c.stats);
    }
}

class CountedRecord : public ComObject<IXMLSerializable> {
public:
    bool ExchangeXml(CXMLSerializeNode& node) override {
        node.ExchangeField(u"n", NODE_ATTRIBUTE, n, 0);
        return result;
    }
    INT n = 0;
    bool result = true;
};

TEST(SerializeNodeRecordTest, CountedRecordsAreExchangedThroughTheirInterface) {
    ComPtr<CountedRecord> record(new CountedRecord());
    CXMLSerializeNode r = ReadRoot(u"<r n=\"4\"/>");
    EXPECT_TRUE(r.ExchangeCounted(record.Get()));
    EXPECT_EQ(record->n, 4);
    record->result = false;
    EXPECT_FALSE(r.ExchangeCounted(record.Get()));
    EXPECT_FALSE(r.ExchangeCounted(nullptr));
    EXPECT_FALSE(CXMLSerializeNode(true, 0).ExchangeCounted(record.Get()));
}

// ---- Documents ----

TEST(SerializeNodeDocumentTest, LoadingReusesTheDocumentAndAFailureLeavesNoNode) {
    CXMLSerializeNode root(true, 0);
    ASSERT_TRUE(root.LoadDocument(u"<a/>", false));
    const haldor::xml::DocumentPtr first = root.document;
    EXPECT_EQ(root.node.Type(), haldor::xml::NODE_DOCUMENT);

    ASSERT_TRUE(root.LoadDocument(u"<b x=\"1\"/>", false));
    EXPECT_EQ(root.document, first);
    EXPECT_EQ(root.GetDocumentXml(), u"<b x=\"1\"/>");

    EXPECT_FALSE(root.LoadDocument(u"<b>", false));
    EXPECT_FALSE(root.node);
    EXPECT_FALSE(root.GetChild(u"b", NODE_ELEMENT, true).node);
}

TEST(SerializeNodeDocumentTest, OutsideXmlExpandsNoEntities) {
    ScratchFolder folder;
    const std::string secret = folder.File("secret.txt");
    ScratchFolder::Write(secret, "SECRET");
    const CString xml(Utf8ToUtf16("<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret +
                                  "\">]><r v=\"&e;\">&e;</r>"));
    CXMLSerializeNode r = ReadRoot(xml);
    CString value;
    ASSERT_TRUE(r.ExchangeField(u"v", NODE_ATTRIBUTE, value, CString()));
    EXPECT_EQ(value, u"&e;");
    EXPECT_EQ(r.GetDocumentXml().Find(u"SECRET"), -1);
}

TEST(SerializeNodeDocumentTest, FilesLoadAndSaveThroughAReplacingWrite) {
    ScratchFolder folder;
    const std::string path = folder.File("data.xml");
    ScratchFolder::Write(path, "<configuration width=\"640\"/>");

    TestRecord record;
    CXMLSerializeNode reader(true, 0);
    ASSERT_TRUE(reader.LoadDocument(CString(Utf8ToUtf16(path)), true));
    ASSERT_TRUE(reader.GetChild(u"configuration", NODE_ELEMENT, true).ExchangeObject(record));
    EXPECT_EQ(record.width, 640);
    EXPECT_FALSE(CXMLSerializeNode(true, 0).LoadDocument(folder.WideFile("missing.xml"), true));

    record.width = 720;
    CXMLSerializeNode writer(false, 0);
    ASSERT_EQ(writer.NewDocument(), S_OK);
    writer.GetChild(u"configuration", NODE_ELEMENT, true).ExchangeObject(record);
    EXPECT_EQ(writer.SaveDocument(CString(Utf8ToUtf16(path))), S_OK);
    EXPECT_EQ(ScratchFolder::Read(path), Narrow(writer.GetDocumentXml()));
    EXPECT_EQ(folder.Listing(), "data.xml;");
}

TEST(SerializeNodeDocumentTest, AFailedSaveIsReportedAndTheOldContentStays) {
    ScratchFolder folder;
    CXMLSerializeNode writer(false, 0);
    EXPECT_EQ(writer.SaveDocument(folder.WideFile("none.xml")), E_UNEXPECTED);
    ASSERT_EQ(writer.NewDocument(), S_OK);
    writer.GetChild(u"configuration", NODE_ELEMENT, true);

    // A folder in the file's place cannot be replaced.
    const std::string occupied = folder.File("occupied.xml");
    std::filesystem::create_directory(occupied);
    ScratchFolder::Write(occupied + "/old.txt", "old");
    EXPECT_TRUE(FAILED(writer.SaveDocument(CString(Utf8ToUtf16(occupied)))));
    EXPECT_EQ(ScratchFolder::Read(occupied + "/old.txt"), "old");
    EXPECT_TRUE(FAILED(writer.SaveDocument(folder.WideFile("missing/x.xml"))));
    EXPECT_EQ(folder.Listing(), "occupied.xml;") << "no temporary file is left behind";
}

}  // namespace
