// An output's composition of the program, as the render engine holds it for the writers' tests:
// a scene that shows one object over all of it. Its pictures carry a serial, which a bitmap's
// do not. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engines/render/render_engine.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph::testing {

// A `width` × `height` scene with the id "composition" showing the object `shown`; null (and a
// failure) when the engine refuses it.
inline ComPtr<IRenderObject> CompositionShowing(IRenderEngine& engine, const std::u16string& shown,
                                                LONG width, LONG height) {
    const std::u16string xml =
        u"<object id=\"composition\" type=\"scene\"><bitmapinfoheader biWidth=\"" +
        Utf8ToUtf16(std::to_string(width)) + u"\" biHeight=\"" +
        Utf8ToUtf16(std::to_string(height)) + u"\"/><object id=\"" + shown +
        u"\"><pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\"/></object></object>";
    ComPtr<IRenderObject> composition;
    EXPECT_EQ(engine.CreateObject(xml.c_str(), nullptr, composition.GetAddressOf()), S_OK);
    return composition;
}

}  // namespace haldor::mediagraph::testing
