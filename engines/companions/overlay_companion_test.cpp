#include "engines/companions/overlay_companion.h"

#include "engines/browser/browser_creation.h"
#include "engines/companions/companions_test_support.h"
#include "engines/companions/overlay_testing.h"
#include "platform/ui/ui_testing.h"

namespace haldor::companions::testing {
namespace {

std::pair<LONG, LONG> Pair(LONG first, LONG second) {
    return {first, second};
}

class OverlayCompanionTest : public CompanionsTest {
protected:
    void SetUp() override {
        CompanionsTest::SetUp();
        overlay = Create<IZorvicOverlayComponent>(CLSID_ZorvicOverlayComponent);
        ASSERT_TRUE(overlay);
    }
    void TearDown() override {
        overlay.Reset();
        for (HWND window : windows) {
            haldor::ui::testing::DestroyForeignWindow(window);
        }
        CompanionsTest::TearDown();
    }

    ComPtr<IZorvicOverlayLayer> AddLayer() {
        ComPtr<IZorvicOverlayLayer> layer;
        EXPECT_EQ(overlay->AddLayer(content.Get(), layer.GetAddressOf()), S_OK);
        return layer;
    }

    // A game window of another program whose client area lies at `rect` on the screen.
    HWND GameWindow(RECT rect) {
        haldor::ui::testing::ForeignWindow window;
        window.className = u"GameWindow";
        window.processId = 4242;
        window.threadId = 4243;
        window.rect = rect;
        windows.push_back(haldor::ui::testing::CreateForeignWindow(window));
        return windows.back();
    }

    ComPtr<IZorvicOverlayComponent> overlay;
    ComPtr<IUnknown> content{new ComObject<IUnknown>()};
    std::vector<HWND> windows;
};

TEST_F(OverlayCompanionTest, AttachKeepsTheDialogAndItsBrowser) {
    ASSERT_EQ(RegisterBrowserComponent(), S_OK);
    ComPtr<ICefBrowser> browser;
    ASSERT_EQ(MakeBrowser(browser), S_OK);
    const HWND dialog = reinterpret_cast<HWND>(INT_PTR{77});
    EXPECT_EQ(overlay->Attach(dialog, nullptr), E_POINTER);
    ASSERT_EQ(overlay->Attach(dialog, browser.Get()), S_OK);
    const auto snapshot = overlay_testing::Inspect(overlay.Get());
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->attached);
    EXPECT_EQ(snapshot->dialog, dialog);
    EXPECT_EQ(snapshot->browser, browser.Get());
}

TEST_F(OverlayCompanionTest, ALayerKeepsWhatItIsToldAndItsContent) {
    const ComPtr<IZorvicOverlayLayer> layer = AddLayer();
    ASSERT_TRUE(layer);
    INT value = -1;
    ASSERT_EQ(layer->GetVisible(&value), S_OK);
    EXPECT_EQ(value, 1) << "a new layer shows";
    const struct {
        HRESULT (IZorvicOverlayLayer::*set)(INT);
        HRESULT (IZorvicOverlayLayer::*get)(INT*);
        INT value;
    } cases[] = {
        {&IZorvicOverlayLayer::SetOrder, &IZorvicOverlayLayer::GetOrder, 5},
        {&IZorvicOverlayLayer::SetVisible, &IZorvicOverlayLayer::GetVisible, 0},
        {&IZorvicOverlayLayer::SetTransparent, &IZorvicOverlayLayer::GetTransparent, 1},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(((*layer).*c.set)(c.value), S_OK);
        ASSERT_EQ(((*layer).*c.get)(&value), S_OK);
        EXPECT_EQ(value, c.value);
    }
    ASSERT_EQ(layer->SetPosition(10, 20, 300, 200), S_OK);
    INT position[4] = {};
    ASSERT_EQ(layer->GetPosition(&position[0], &position[1], &position[2], &position[3]), S_OK);
    EXPECT_EQ(std::vector<INT>(position, position + 4), (std::vector<INT>{10, 20, 300, 200}));
    const auto snapshot = overlay_testing::Inspect(layer.Get());
    ASSERT_EQ(snapshot->layers.size(), 1u);
    EXPECT_EQ(snapshot->layers[0].content, content.Get());
    EXPECT_EQ(snapshot->layers[0].order, 5);
}

TEST_F(OverlayCompanionTest, SizesComeFromThePageAndFromEachLayersPosition) {
    ASSERT_TRUE(overlay_testing::SetMeasures(overlay.Get(), {.pageWidth = 640, .pageHeight = 360}));
    const ComPtr<IZorvicOverlayLayer> layer = AddLayer();
    ASSERT_EQ(layer->SetPosition(5, 5, 120, 80), S_OK);
    ComPtr<IZorvicOverlaySizeProvider> pageSize;
    ComPtr<IZorvicOverlaySizeProvider> layerSize;
    ASSERT_EQ(overlay->GetSizeProvider(pageSize.GetAddressOf()), S_OK);
    ASSERT_EQ(layer->GetSizeProvider(layerSize.GetAddressOf()), S_OK);
    LONG width = 0;
    LONG height = 0;
    ASSERT_EQ(pageSize->GetSize(&width, &height), S_OK);
    EXPECT_EQ(Pair(width, height), Pair(640, 360));
    ASSERT_EQ(layerSize->GetSize(&width, &height), S_OK);
    EXPECT_EQ(Pair(width, height), Pair(120, 80));
    // The provider reads the size when asked.
    ASSERT_EQ(layer->SetPosition(5, 5, 60, 40), S_OK);
    ASSERT_EQ(layerSize->GetSize(&width, &height), S_OK);
    EXPECT_EQ(Pair(width, height), Pair(60, 40));
}

TEST_F(OverlayCompanionTest, APointIsConvertedIntoTheTargetsClientAreaAndScaledToThePage) {
    const HWND game = GameWindow({100, 50, 900, 650});  // 800 x 600
    ASSERT_TRUE(overlay_testing::SetMeasures(overlay.Get(), {.pageWidth = 400, .pageHeight = 300}));
    const ComPtr<IZorvicOverlayLayer> layer = AddLayer();
    ASSERT_EQ(layer->SetPosition(10, 20, 100, 100), S_OK);
    const struct {
        const char* name;
        HWND controlWindow;
        bool connected;
        POINT in;
        POINT page;
        POINT inLayer;
    } cases[] = {
        {"no target: unchanged", nullptr, false, {500, 350}, {500, 350}, {490, 330}},
        {"the control window", game, false, {500, 350}, {200, 150}, {190, 130}},
        {"the target connected", nullptr, true, {100, 50}, {0, 0}, {-10, -20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connected) {
            ASSERT_EQ(overlay->ConnectTarget(nullptr, 0, game, 8, 800, 600, 0, u""), S_OK);
        }
        LONG x = c.in.x;
        LONG y = c.in.y;
        ASSERT_EQ(overlay->ConvertPoint(0, &x, &y, c.controlWindow), S_OK);
        EXPECT_EQ(Pair(x, y), Pair(c.page.x, c.page.y));
        x = c.in.x;
        y = c.in.y;
        ASSERT_EQ(layer->ConvertPoint(0, &x, &y, c.controlWindow), S_OK);
        EXPECT_EQ(Pair(x, y), Pair(c.inLayer.x, c.inLayer.y));
    }
}

TEST_F(OverlayCompanionTest, ConnectTargetIsRecordedAndItsAnswerCanBeScripted) {
    const HWND game = reinterpret_cast<HWND>(INT_PTR{99});
    ASSERT_EQ(overlay->ConnectTarget(u"a", 4242, game, 1, 0, 0, 0, u"uid"), S_OK);
    const auto target = overlay_testing::Inspect(overlay.Get())->target;
    ASSERT_TRUE(target);
    EXPECT_EQ(target->text, u"a");
    EXPECT_EQ(target->processId, 4242u);
    EXPECT_EQ(target->window, game);
    EXPECT_EQ(target->flags, 1u);
    EXPECT_EQ(target->uniqueId, u"uid");
    companions_testing::Failures().Add("ConnectTarget", E_ACCESSDENIED, 1, "Overlay");
    EXPECT_EQ(overlay->ConnectTarget(nullptr, 1, nullptr, 0, 0, 0, 0, nullptr), E_ACCESSDENIED);
    EXPECT_EQ(overlay_testing::Inspect(overlay.Get())->target->processId, 4242u);
}

TEST_F(OverlayCompanionTest, TheMeasuresTestsSetAreAnswered) {
    ASSERT_TRUE(overlay_testing::SetMeasures(overlay.Get(), {.frameRate = 59.5f,
                                                             .averageFrameRate = 60,
                                                             .originalWidth = 1920,
                                                             .originalHeight = 1080,
                                                             .lastUpdateRate = 58,
                                                             .lastUpdateTick = 1234}));
    float rate = 0;
    float average = 0;
    ASSERT_EQ(overlay->GetFrameRate(&rate, &average), S_OK);
    EXPECT_EQ(rate, 59.5f);
    EXPECT_EQ(average, 60.0f);
    UINT a = 0;
    UINT b = 0;
    ASSERT_EQ(overlay->GetOriginalResolution(&a, &b), S_OK);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(1920u, 1080u));
    ASSERT_EQ(overlay->GetFrameRateLastUpdate(&a, &b), S_OK);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(58u, 1234u));
    EXPECT_EQ(overlay->GetFrameRate(nullptr, &average), E_POINTER);
}

TEST_F(OverlayCompanionTest, ReleasesAreJournaledInTheOrderTheyCome) {
    ComPtr<IZorvicOverlayLayer> layer = AddLayer();
    const std::string layerId = overlay_testing::IdOf(layer.Get());
    const std::string overlayId = overlay_testing::IdOf(overlay.Get());
    layer.Reset();
    EXPECT_TRUE(overlay_testing::Inspect(overlay.Get())->layers[0].released);
    EXPECT_EQ(overlay_testing::Inspect(overlay.Get())->layers[0].content, nullptr)
        << "a released layer lets go of its content";
    overlay.Reset();
    const std::vector<JournalEntry> released = companions_testing::Journal().EntriesOf("Released");
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0].object, layerId);
    EXPECT_EQ(released[1].object, overlayId);
}

}  // namespace
}  // namespace haldor::companions::testing
