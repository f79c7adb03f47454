// Sources for tests, made the way the program makes them. Test code only.
#pragma once

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "sources/video_source.h"

// A new source of its own, through the factory the program uses.
inline ComPtr<CVideoSource> NewSource() {
    ComPtr<CVideoSource> source;
    EXPECT_EQ(CreateVideoSource(source), S_OK);
    return source;
}
