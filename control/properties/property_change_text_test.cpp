#include "control/properties/property_change_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PropertyChangeTextTest, AnnouncesWhatTheWriterMaySee) {
    const struct {
        const char* what;
        HRESULT readBackResult;
        const char16_t* readBack;
        bool secret;
        const char16_t* announced;
    } cases[] = {
        {"read back", S_OK, u"100", false, u"100"},
        {"read back with a success code", S_FALSE, u"100", false, u"100"},
        {"read back empty", S_OK, u"", false, u""},
        {"a secret that reads back: nothing", S_OK, u"key-1234", true, u""},
        {"no read-back: the written value", E_ACCESSDENIED, u"", false, u"150"},
        {"no read-back: the written value", E_NOTIMPL, u"", false, u"150"},
        {"no read-back of a secret: nothing", E_NOTIMPL, u"", true, u""},
        {"no read-back of a secret: nothing", E_ACCESSDENIED, u"", true, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PropertyChangeText(c.readBackResult, c.readBack, u"150", c.secret), c.announced);
    }
}

}  // namespace
