// Shared by the render engine tests: a fixture that makes an engine through the class table and
// checks that no engine object, nor browser of a browser object, outlives its test, and helpers
// for small pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/browser/browser_component_testing.h"
#include "engines/render/picture_copy.h"
#include "engines/render/render_engine.h"
#include "engines/render/render_engine_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_testing.h"
#include "platform/picture/picture_test_files.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"

namespace haldor::render::testing {

// Makes an engine object in `engine`; a refusal fails the test.
inline ComPtr<IRenderObject> CreateIn(IRenderEngine* engine, const std::u16string& xml,
                                      const void* data = nullptr) {
    ComPtr<IRenderObject> object;
    EXPECT_EQ(engine->CreateObject(xml.c_str(), static_cast<const BYTE*>(data),
                                   object.ReleaseAndGetAddressOf()),
              S_OK)
        << std::string(xml.begin(), xml.end());
    return object;
}

// The serial naming the composition a recording's copy of the scene would take now.
inline ULONGLONG CopySerial(IRenderPictureCopy& copy) {
    LONG width = 0;
    LONG height = 0;
    ULONGLONG value = 0;
    EXPECT_EQ(copy.CopyPicture(nullptr, 0, &width, &height, &value), S_FALSE);
    return value;
}

class RenderEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser_testing::ResetHooks();
        // "cef" and "3ds" objects make their browsers through the class table.
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(
            CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                             reinterpret_cast<void**>(engine.ReleaseAndGetAddressOf())),
            S_OK);
        hooks = render_testing::RenderEngineHooks::Of(engine.Get());
        ASSERT_TRUE(hooks.has_value());
    }

    void TearDown() override {
        hooks.reset();
        engine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(render_testing::LiveObjects().Describe());
        EXPECT_EQ(browser_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(browser_testing::LiveObjects().Describe());
        browser_testing::ResetHooks();
        com_testing::ResetComClassTable();
    }

    ComPtr<IRenderObject> Create(const std::u16string& xml, const void* data = nullptr) {
        return CreateIn(engine.Get(), xml, data);
    }

    // A top-down bitmap object of one colour (straight ARGB) per pixel.
    ComPtr<IRenderObject> CreateBitmap(const std::u16string& id, int width, int height,
                                       const std::vector<std::uint32_t>& pixels) {
        const std::string header = "<object id=\"\" type=\"bitmap\"><bitmapinfoheader biWidth=\"" +
                                   std::to_string(width) + "\" biHeight=\"-" +
                                   std::to_string(height) + "\" biBitCount=\"32\"/></object>";
        std::u16string xml(header.begin(), header.end());
        xml.insert(xml.find(u"id=\"") + 4, id);
        return Create(xml, pixels.data());
    }

    ComPtr<IRenderEngine> engine;
    std::optional<render_testing::RenderEngineHooks> hooks;
};

// Opaque pixels, as PixelAt reads them.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kBlack = 0xFF000000;

// The composed picture's pixel at (x, y), premultiplied BGRA.
inline std::uint32_t PixelAt(const Picture& picture, int x, int y) {
    return picture.Row(y)[x];
}

// Writes the picture as a PNG file with straight alpha, to look at when a probe fails.
inline bool DumpPng(const Picture& picture, const std::filesystem::path& file) {
    std::vector<BYTE> bgra;
    bgra.reserve(picture.pixels.size() * 4);
    for (const std::uint32_t pixel : picture.pixels) {
        const std::uint32_t alpha = pixel >> 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t channel = (pixel >> shift) & 0xFF;
            bgra.push_back(static_cast<BYTE>(
                alpha == 0 ? 0
                           : std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha)));
        }
        bgra.push_back(static_cast<BYTE>(alpha));
    }
    const std::vector<BYTE> png =
        picture_test_files::EncodePng(picture.width, picture.height, bgra, true);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return !png.empty() && out.good();
}

inline std::vector<std::uint32_t> Solid(int width, int height, std::uint32_t argb) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb);
}

// A plain window of the given size for a scene's render line to present into.
inline HWND CreateRenderTargetWindow(int width, int height) {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"RenderEngineTestTarget";
        return RegisterClassW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExW(0, u"RenderEngineTestTarget", u"", WS_POPUP, 0, 0, width, height,
                           nullptr, nullptr, nullptr, nullptr);
}

}  // namespace haldor::render::testing
