// Test hooks of the picture loader.
#pragma once

namespace image_loader_testing {

// Hands back the process's GDI+ start-up, so that the next EnsureGdiplusStarted starts it anew.
void StopGdiplus();

}  // namespace image_loader_testing
