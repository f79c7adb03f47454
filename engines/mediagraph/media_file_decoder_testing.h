// Test hook of the media file's picture decoder.
#pragma once

namespace haldor::mediagraph::media_file_decoder_testing {

// Called on every decoder's thread before it decodes a picture, with no lock held; null (the
// default) for none. A test holds the thread there to make the decoder late, as a loaded machine
// does.
void SetBeforeDecodeHook(void (*hook)());

}  // namespace haldor::mediagraph::media_file_decoder_testing
