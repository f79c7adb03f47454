// A page's requests for resources: which store answers, at which level, and that page text of
// any size is read in one pass.
#include "app/serve_html_resource.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "platform/text/bstr.h"

namespace {

// A main dialog whose property reads are recorded and answered from a table, so a test sees
// which key a resource request reads and at which level.
class PropertyRecordingDialog : public CHaldorDlg {
public:
    HRESULT GetProperty(const WCHAR* key, BSTR* value, UINT level) override {
        reads.push_back({CString(key), level});
        const auto found = properties.find(CString(key));
        if (found == properties.end()) {
            return E_INVALIDARG;
        }
        if (level < found->second.level) {
            return E_ACCESSDENIED;
        }
        *value = found->second.value.AllocSysString();
        return S_OK;
    }
    struct Property {
        CString value;
        UINT level;
    };
    struct Read {
        CString key;
        UINT level;
    };
    std::map<CString, Property> properties;
    std::vector<Read> reads;
};

// A page's resource request: "html:" addresses are properties read at the asking page's own
// level, other addresses are served markup; nothing else, files least of all, is answered.
TEST(HtmlResourceTest, RequestsAreServedFromThePropertiesAtThePagesLevelOrFromServedMarkup) {
    PropertyRecordingDialog dialog;
    dialog.properties[u"html:panel"] = {u"<p>panel</p>", 0};
    dialog.properties[u"html:admin"] = {u"<p>admin</p>", 200};
    dialog.m_htmlContent[u"served"] = u"<html>served</html>";
    dialog.m_htmlUrls[u"served"] = u"http://pages.local/served.html";
    dialog.m_htmlContent[u"file"] = u"/etc/passwd";
    dialog.m_htmlUrls[u"file"] = u"http://pages.local/file.html";
    struct Case {
        const char* name;
        const WCHAR* url;
        UINT level;
        HRESULT status;
        const WCHAR* content;
        bool readsProperty;
    };
    const Case cases[] = {
        {"a property the page may read", u"html:panel", 10, S_OK, u"<p>panel</p>", true},
        {"a property above the page's level", u"html:admin", 10, E_ACCESSDENIED, u"", true},
        {"the same property for a trusted page", u"html:admin", 255, S_OK, u"<p>admin</p>", true},
        {"no such property", u"html:none", 255, E_INVALIDARG, u"", true},
        {"the prefix in capitals is an address", u"HTML:panel", 255, E_FAIL, u"", false},
        {"served markup", u"http://pages.local/served.html", 0, S_OK, u"<html>served</html>",
         false},
        {"a stored file name is not read", u"http://pages.local/file.html", 255, E_FAIL, u"",
         false},
        {"a file address", u"file:///etc/passwd", 255, E_FAIL, u"", false},
        {"a path out of the program's folder", u"../../../etc/passwd", 255, E_FAIL, u"", false},
        {"no address", u"", 255, E_FAIL, u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.reads.clear();
        CString mimeType;
        CString content = u"left over";
        EXPECT_EQ(ServeHtmlResourceText(dialog, c.url, c.level, mimeType, content), c.status);
        EXPECT_EQ(content, CString(c.content));
        EXPECT_EQ(mimeType, CString(SUCCEEDED(c.status) ? u"text/html" : u""));
        ASSERT_EQ(dialog.reads.size(), c.readsProperty ? 1u : 0u);
        if (c.readsProperty) {
            EXPECT_EQ(dialog.reads[0].key, CString(c.url));
            EXPECT_EQ(dialog.reads[0].level, c.level);
        }
    }
}

// Addresses are page text: a request of a megabyte, against a store of a thousand served pages,
// is one pass over each; the property key is handed on whole.
TEST(HtmlResourceTest, HugeAddressesAreAnsweredInOnePass) {
    PropertyRecordingDialog dialog;
    for (int index = 0; index < 1000; ++index) {
        CString name;
        name.Format(u"page%d", index);
        dialog.m_htmlContent[name] = u"<p>x</p>";
        const std::u16string url = u"http://pages.local/" + std::u16string(1000, u'a') + u"/" +
                                   std::u16string(name.GetString());
        dialog.m_htmlUrls[name] = CString(url.c_str());
    }
    const std::u16string traversal = u"http://pages.local/" + [] {
        std::u16string climb;
        for (int step = 0; step < 350000; ++step) {
            climb += u"../";
        }
        return climb;
    }() + u"etc/passwd";
    CString mimeType;
    CString content;
    EXPECT_EQ(ServeHtmlResourceText(dialog, CString(traversal.c_str()), 255, mimeType, content),
              E_FAIL);
    EXPECT_TRUE(content.IsEmpty());
    EXPECT_TRUE(dialog.reads.empty());

    const std::u16string key = u"html:" + std::u16string(1 << 20, u'k');
    EXPECT_EQ(ServeHtmlResourceText(dialog, CString(key.c_str()), 255, mimeType, content),
              E_INVALIDARG);
    ASSERT_EQ(dialog.reads.size(), 1u);
    EXPECT_EQ(dialog.reads[0].key.GetLength(), static_cast<int>(key.size()));
}

}  // namespace
