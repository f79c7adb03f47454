#include "htmlui/html_window_options.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

CHtmlWindowParams Sized(INT size) {
    return {.width = size, .height = size, .minWidth = size, .minHeight = size};
}

TEST(HtmlWindowOptionsTest, NamedParamsAreStoredReplacedAndRemovedByTheExactName) {
    HtmlWindowOptions options;
    CHtmlWindowParams found = Sized(-1);
    EXPECT_FALSE(options.FindNamedWindowParams(u"mixer", found));
    EXPECT_EQ(found, Sized(-1));

    options.SetWindowParams(u"mixer", Sized(300));
    options.SetWindowParams(u"Mixer", Sized(500));
    options.SetWindowParams(u"mixer", Sized(400));
    ASSERT_TRUE(options.FindNamedWindowParams(u"mixer", found));
    EXPECT_EQ(found, Sized(400));
    ASSERT_TRUE(options.FindNamedWindowParams(u"Mixer", found));
    EXPECT_EQ(found, Sized(500));
    EXPECT_FALSE(options.FindNamedWindowParams(u"mixer ", found));
    EXPECT_FALSE(options.FindNamedWindowParams(u"", found));

    options.RemoveWindowParams(u"mixer");
    options.RemoveWindowParams(u"never stored");
    EXPECT_FALSE(options.FindNamedWindowParams(u"mixer", found));
    EXPECT_TRUE(options.FindNamedWindowParams(u"Mixer", found));
}

// A new window takes its own params, else the defaults while they are set; the named look-up
// never falls back to the defaults.
TEST(HtmlWindowOptionsTest, DefaultsServeNewWindowsWithoutParamsOfTheirOwnWhileSet) {
    HtmlWindowOptions options;
    CHtmlWindowParams found;
    EXPECT_FALSE(options.FindNewWindowParams(u"popup", found));

    options.SetDefaultWindowParams(Sized(200));
    options.SetWindowParams(u"mixer", Sized(400));
    ASSERT_TRUE(options.FindNewWindowParams(u"popup", found));
    CHtmlWindowParams defaults = Sized(200);
    defaults.set = 1;
    EXPECT_EQ(found, defaults);
    EXPECT_FALSE(options.FindNamedWindowParams(u"popup", found));
    ASSERT_TRUE(options.FindNewWindowParams(u"mixer", found));
    EXPECT_EQ(found, Sized(400));

    options.ClearDefaultWindowParams();
    found = Sized(-1);
    EXPECT_FALSE(options.FindNewWindowParams(u"popup", found));
    EXPECT_EQ(found, Sized(-1));
    EXPECT_TRUE(options.FindNewWindowParams(u"mixer", found));

    // Defaults given again are set again, whatever their own "set" says.
    options.SetDefaultWindowParams(Sized(100));
    ASSERT_TRUE(options.FindNewWindowParams(u"popup", found));
    EXPECT_EQ(found.width, 100);
    EXPECT_EQ(found.set, 1);
}

// Pages write while the window thread reads: every read is one whole stored value.
TEST(HtmlWindowOptionsTest, ReadsDuringWritesSeeWholeParams) {
    HtmlWindowOptions options;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (INT i = 1; i <= 2000; ++i) {
            options.SetWindowParams(u"mixer", Sized(i));
            options.SetDefaultWindowParams(Sized(i));
            if (i % 3 == 0) {
                options.RemoveWindowParams(u"mixer");
                options.ClearDefaultWindowParams();
            }
        }
        done = true;
    });
    while (!done) {
        CHtmlWindowParams found;
        if (options.FindNewWindowParams(u"mixer", found)) {
            ASSERT_EQ(found.height, found.width);
            ASSERT_EQ(found.minWidth, found.width);
            ASSERT_EQ(found.minHeight, found.width);
        }
    }
    writer.join();
}

}  // namespace
