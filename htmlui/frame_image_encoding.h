// A frame of a source or a view (a bitmap info header and its pixels, in one block) as an image
// file in Base64 text: what pages receive as a picture and what view shots and thumbnails hold.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// `frame` starts with its BITMAPINFOHEADER; biSize + biSizeImage bytes are read. `imageType`
// names the encoder by MIME type "image/<imageType>" (exactly, with case: "jpeg", "png", "bmp").
// `quality` up to 100 is the JPEG quality; any other value gives 70. S_OK with the text in `text`;
// E_POINTER for a null frame; E_FAIL for a frame GDI+ cannot load, a type without an encoder, a
// failed encoding or an empty or oversized file; E_OUTOFMEMORY. `text` changes only on success.
HRESULT EncodeFrameToBase64Image(CString& text, const BYTE* frame, const CString& imageType,
                                 LONG quality);
