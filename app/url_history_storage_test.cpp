#include "app/url_history_storage.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/url_history.h"
#include "platform/text/convert.h"

namespace {

constexpr const char16_t* kDeclaration = u"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>";

// The document as it is stored, holding `entries` (already serialised "val" elements).
std::u16string History(const std::u16string& entries) {
    if (entries.empty()) {
        return std::u16string(kDeclaration) + u"<configuration/>";
    }
    return std::u16string(kDeclaration) + u"<configuration>" + entries + u"</configuration>";
}

// Texts compare as UTF-8 so that a failure shows them.
std::string Stored(const std::u16string& history) {
    return Utf16ToUtf8(UrlHistoryForStorage(CString(history)).GetString());
}

std::u16string Val(const std::u16string& url) {
    return u"<val val=\"" + url + u"\"/>";
}

TEST(UrlHistoryStorageTest, StoresEachUrlUpToItsStreamPart) {
    struct Case {
        const char* what;
        std::u16string history;
        std::u16string stored;
    };
    const Case cases[] = {
        {"empty history", u"", u""},
        {"not XML", u"rtmp://a/b+key", u""},
        {"not well-formed", u"<configuration><val val=\"x\">", u""},
        {"no entries", u"<configuration/>", History(u"")},
        {"plain URLs stay whole",
         History(Val(u"rtmp://a.example/live") + Val(u"http://b.example/x?y=1")),
         History(Val(u"rtmp://a.example/live") + Val(u"http://b.example/x?y=1"))},
        {"the stream part goes", History(Val(u"rtmp://a.example/live+secret")),
         History(Val(u"rtmp://a.example/live"))},
        {"cut at the first plus", History(Val(u"dsrtmp://a/live+key+more")),
         History(Val(u"dsrtmp://a/live"))},
        {"entries that are only a stream part go",
         History(Val(u"+secret") + Val(u"") + Val(u"rtmp://a/b")), History(Val(u"rtmp://a/b"))},
        {"the same server twice, told apart only by key or case, is kept once",
         History(Val(u"rtmp://A/live+k1") + Val(u"rtmp://b/x") + Val(u"rtmp://a/LIVE+k2")),
         History(Val(u"rtmp://A/live") + Val(u"rtmp://b/x"))},
        {"elements without the attribute and other elements are skipped",
         History(u"<val/><item val=\"rtmp://x/y\"/>" + Val(u"rtmp://c/d")),
         History(Val(u"rtmp://c/d"))},
        {"characters that need escaping survive",
         History(u"<val val=\"http://h/?a=1&amp;b=&quot;2&quot;\"/>"),
         History(u"<val val=\"http://h/?a=1&amp;b=&quot;2&quot;\"/>")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Stored(c.history), Utf16ToUtf8(c.stored)) << c.what;
    }
}

TEST(UrlHistoryStorageTest, KeepsTheMostRecentFiftyUrls) {
    std::u16string entries;
    std::u16string firstFifty;
    for (int i = 0; i < 60; ++i) {
        const std::u16string entry = Val(u"rtmp://h/app" + std::u16string(i / 10 + 1, u'x') +
                                         static_cast<char16_t>(u'0' + i % 10));
        entries += entry;
        if (i < 50) {
            firstFifty += entry;
        }
    }
    EXPECT_EQ(Stored(History(entries)), Utf16ToUtf8(History(firstFifty)));
}

// A crafted history far longer than the prompt ever writes: the stored text stays small, and
// the work is one pass over it (a quadratic pass would not finish in the test's time).
TEST(UrlHistoryStorageTest, AHugeHistoryStoresAtMostFiftyUrls) {
    constexpr int kEntries = 100000;
    std::u16string entries;
    entries.reserve(kEntries * 40);
    // Many duplicates of the first URLs, then many distinct ones: both paths are crossed.
    for (int i = 0; i < kEntries; ++i) {
        const int n = i < kEntries / 2 ? i % 49 : i;
        std::u16string number;
        for (int v = n; v > 0 || number.empty(); v /= 10) {
            number.insert(number.begin(), static_cast<char16_t>(u'0' + v % 10));
        }
        entries += Val(u"rtmp://h/app" + number + u"+key" + number);
    }

    const CString stored = UrlHistoryForStorage(CString(History(entries)));
    EXPECT_EQ(stored.Find(u"+key"), -1);
    int count = 0;
    for (int at = stored.Find(u"<val "); at >= 0; at = stored.Find(u"<val ", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, static_cast<int>(kMaxUrlHistory));
    EXPECT_LT(stored.GetLength(), 2000);
}

}  // namespace
