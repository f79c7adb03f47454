// Notices objects post to the host window their description names.
#include "engines/render/object_events.h"

#include "engines/render/render_test_support.h"
#include "engines/render/video_frame_sink.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::render::testing {
namespace {

class ObjectEvents : public RenderEngineTest {
protected:
    void SetUp() override {
        RenderEngineTest::SetUp();
        window = ui::testing::CreateRecordingWindow();
    }
    void TearDown() override {
        DestroyWindow(window);
        RenderEngineTest::TearDown();
    }

    // An object of the type whose `event` element names the test window, plus `extra` attributes.
    ComPtr<IRenderObject> CreateWithEvent(const std::u16string& type, const std::u16string& extra) {
        const std::string handle = std::to_string(reinterpret_cast<UINT_PTR>(window));
        return Create(u"<object id=\"obj\" type=\"" + type + u"\"><event hWnd=\"" +
                      std::u16string(handle.begin(), handle.end()) + u"\" " + extra +
                      u"/></object>");
    }

    std::vector<MSG> Posted() {
        std::vector<MSG> messages;
        MSG message;
        while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
            messages.push_back(message);
        }
        return messages;
    }

    HWND window = nullptr;
};

TEST_F(ObjectEvents, AVideoObjectTellsOnceThatItIsReadyAtItsFirstFrame) {
    ComPtr<IRenderObject> video = CreateWithEvent(u"video", u"Msg=\"1052\" wParam=\"7\"");
    ComPtr<IVideoFrameSink> sink;
    ASSERT_EQ(video->QueryInterface(uuidof<IVideoFrameSink>(),
                                    reinterpret_cast<void**>(sink.GetAddressOf())),
              S_OK);
    ASSERT_EQ(sink->StartStream(2, 1), S_OK);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(hooks->ObjectState(u"obj"), 0);

    const std::vector<BYTE> frame(2 * 4, 0xFF);
    ASSERT_EQ(sink->DeliverFrame(0, frame.data(), 8), S_OK);
    ASSERT_EQ(sink->DeliverFrame(1, frame.data(), 8), S_OK);
    std::vector<MSG> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, 1052u);
    EXPECT_EQ(posted[0].wParam, 7u);
    EXPECT_EQ(posted[0].lParam, 3);
    EXPECT_EQ(hooks->ObjectState(u"obj"), 3);
}

TEST_F(ObjectEvents, InjectedEventsCarryTheStateOrTheDescriptionsLParam) {
    struct Case {
        const char16_t* type;
        const char16_t* extra;
        LPARAM injected;
        std::optional<LPARAM> posted;  // nothing: no notice
    };
    const Case cases[] = {
        {u"screen", u"Msg=\"1049\"", 0x101, 0x101},
        {u"screen", u"Msg=\"1049\"", 0x100, 0x100},
        {u"game", u"Msg=\"1049\"", 2, 2},
        {u"encode", u"Msg=\"1043\" lParam=\"55\"", 3, 55},
        {u"screen", u"", 0x101, std::nullopt},  // no message named
    };
    for (const Case& c : cases) {
        ComPtr<IRenderObject> object = CreateWithEvent(c.type, c.extra);
        ASSERT_TRUE(hooks->InjectObjectEvent(u"obj", c.injected));
        std::vector<MSG> posted = Posted();
        if (!c.posted) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].wParam, 0u);  // none given
        EXPECT_EQ(posted[0].lParam, *c.posted);
    }
    EXPECT_FALSE(hooks->InjectObjectEvent(u"nobody", 3));
}

TEST_F(ObjectEvents, AnObjectWithoutAWindowPostsNothing) {
    ComPtr<IRenderObject> video =
        Create(u"<object id=\"v\" type=\"video\"><event Msg=\"1049\"/></object>");
    ComPtr<IVideoFrameSink> sink;
    ASSERT_EQ(video->QueryInterface(uuidof<IVideoFrameSink>(),
                                    reinterpret_cast<void**>(sink.GetAddressOf())),
              S_OK);
    ASSERT_EQ(sink->StartStream(1, 1), S_OK);
    const BYTE frame[4] = {1, 2, 3, 255};
    ASSERT_EQ(sink->DeliverFrame(0, frame, 4), S_OK);
    EXPECT_TRUE(Posted().empty());
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
}  // namespace haldor::render::testing
