#include "platform/automation/type_description.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/automation/automation_test_objects.h"

namespace automation_test {
namespace {

using haldor::automation::DescribeMember;
using haldor::automation::kMaxDescribedParams;
using haldor::automation::ParseMemberDescription;
using haldor::automation::RemoteMember;

TEST(TypeDescriptionTest, EveryMemberReadsBackAsItWasDescribed) {
    for (const TypeLibraryInterface& type : kInterfaces) {
        for (const TypeLibraryMember& member : type.members) {
            RemoteMember read;
            ASSERT_TRUE(ParseMemberDescription(DescribeMember(type, member), &read));
            EXPECT_EQ(read.interfaceName, type.name);
            EXPECT_EQ(read.interfaceId, type.iid);
            EXPECT_EQ(read.name, member.name);
            EXPECT_EQ(read.id, member.id);
            EXPECT_EQ(read.access, member.kind);
            ASSERT_EQ(read.params.size(), member.params.size());
            for (std::size_t i = 0; i < member.params.size(); ++i) {
                EXPECT_EQ(read.params[i].name, member.params[i].name);
                EXPECT_EQ(read.params[i].type, member.params[i].type);
                EXPECT_EQ(read.params[i].retval, member.params[i].retval);
            }
        }
    }
}

TEST(TypeDescriptionTest, NegativeIdsAndTheWidestTypesReadBack) {
    static constexpr TypeLibraryParam params[] = {{u"all", VT_ARRAY | VT_BSTR, true}};
    const TypeLibraryMember member{u"Values", -4, DISPATCH_PROPERTYGET, params};
    RemoteMember read;
    ASSERT_TRUE(ParseMemberDescription(DescribeMember(kInterfaces[0], member), &read));
    EXPECT_EQ(read.id, -4);
    EXPECT_EQ(read.params[0].type, VT_ARRAY | VT_BSTR);
}

TEST(TypeDescriptionTest, TextsOfAnyOtherShapeAreRefused) {
    const std::u16string iid = u"{5A0C7E21-3D4B-4F6A-8E19-0B2C3D4E5F60}";
    const std::u16string cases[] = {
        u"",
        u"I " + iid,
        u"I " + iid + u" Add",
        u"I " + iid + u" Add 2",
        u"I {not-an-iid} Add 2 1",
        u"I " + iid + u" Add two 1",
        u"I " + iid + u" Add 2 1x",
        u"I " + iid + u" Add 99999999999 1",
        u"I " + iid + u" Add 2 70000",
        u"I " + iid + u" Add 2 1 a",
        u"I " + iid + u" Add 2 1 a:",
        u"I " + iid + u" Add 2 1 :3",
        u"I " + iid + u" Add 2 1 a:3:out",
        u"I " + iid + u" Add 2 1 a:3  b:3",
        u"I  " + iid + u" Add 2 1",
        u" " + iid + u" Add 2 1",
    };
    for (const std::u16string& text : cases) {
        RemoteMember read;
        EXPECT_FALSE(ParseMemberDescription(text, &read)) << std::string(text.begin(), text.end());
    }
}

// A text as large as a frame may carry, made of as many parameters as fit.
TEST(TypeDescriptionTest, AHugeTextIsRefusedInOnePass) {
    std::u16string text = u"I {5A0C7E21-3D4B-4F6A-8E19-0B2C3D4E5F60} Add 2 1";
    while (text.size() < 128 * 1024) {
        text += u" a:3";
    }
    RemoteMember read;
    EXPECT_FALSE(ParseMemberDescription(text, &read));
    EXPECT_LE(read.params.size(), kMaxDescribedParams);

    const std::u16string longName(128 * 1024, u'n');
    EXPECT_TRUE(ParseMemberDescription(
        longName + u" {5A0C7E21-3D4B-4F6A-8E19-0B2C3D4E5F60} Add 2 1", &read));
    EXPECT_EQ(read.interfaceName.size(), longName.size());
}

}  // namespace
}  // namespace automation_test
