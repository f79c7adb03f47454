#include "sources/engine_object_id.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/guid_testing.h"
#include "platform/base/guid_text.h"
#include "platform/text/convert.h"

namespace {

struct IdParts {
    GUID guid = GUID_NULL;
    std::u16string braced;
    unsigned long long counter = 0;
};

// Splits "obj-{GUID}-N" into its parts, failing the test when the id has another form.
IdParts Split(const CString& id) {
    const std::u16string text = id.str();
    IdParts parts;
    const std::size_t prefix = 4;
    EXPECT_EQ(text.substr(0, prefix), u"obj-");
    parts.braced = text.substr(prefix, GUID_STRING_LENGTH);
    EXPECT_EQ(CLSIDFromString(parts.braced.c_str(), &parts.guid), S_OK);
    const std::size_t dash = prefix + GUID_STRING_LENGTH;
    EXPECT_EQ(text.substr(dash, 1), u"-");
    const std::u16string digits = text.substr(dash + 1);
    EXPECT_FALSE(digits.empty());
    for (const char16_t digit : digits) {
        EXPECT_TRUE(digit >= u'0' && digit <= u'9');
        parts.counter = parts.counter * 10 + (digit - u'0');
    }
    return parts;
}

std::u16string Braced(const GUID& guid) {
    WCHAR text[GUID_STRING_BUFFER] = {};
    EXPECT_EQ(StringFromGUID2(guid, text, GUID_STRING_BUFFER), GUID_STRING_BUFFER);
    return text;
}

// Every part written as the platform writes it: the GUID in upper case, the number in decimal.
TEST(EngineObjectIdTest, AnIdIsANewBracedGuidAndTheNextNumber) {
    const IdParts first = Split(NewEngineObjectId());
    const IdParts second = Split(NewEngineObjectId());
    for (const IdParts* parts : {&first, &second}) {
        EXPECT_EQ(parts->braced, Braced(parts->guid)) << "the platform's text of the GUID";
        EXPECT_EQ(parts->guid.Data3 >> 12, 4) << "a fresh version-4 GUID";
    }
    EXPECT_NE(first.guid, second.guid);
    EXPECT_GT(second.counter, first.counter);
}

// A generator that fails leaves the null GUID in the text; the number still counts on.
TEST(EngineObjectIdTest, AFailedGuidLeavesTheNullGuidAndTheNumberGoesOn) {
    const IdParts before = Split(NewEngineObjectId());
    guid_testing::FailNextGuids(1);
    const CString id = NewEngineObjectId();
    const IdParts failed = Split(id);
    EXPECT_EQ(failed.guid, GUID_NULL);
    EXPECT_GT(failed.counter, before.counter);
    EXPECT_EQ(id.str(),
              u"obj-" + Braced(GUID_NULL) + u"-" + Utf8ToUtf16(std::to_string(failed.counter)));
}

}  // namespace
