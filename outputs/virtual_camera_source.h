// The picture virtual-camera clients are shown, as the frame server's source text names it: a
// kind and an argument separated by the first comma.
//
//   "direct,<id>"           the render object <id>        (a view's picture)
//   "view,<n>"              "workspace_wm-<n>"            (a view's picture)
//   "videoitem,<id>"        the scene item <id>
//   "videoitemsource,<id>"  the source of the scene item <id>
//   "scene,<id>"            the scene <id>
//
// Kinds compare exactly; anything else, an empty kind or an empty argument shows view 0.
#pragma once

#include "outputs/streaming_output_set.h"

// Sets the source id and kind of `settings` from `text`.
void ReadVirtualCameraSource(const CString& text, CZorvicStreamingOutputSet& settings);

// Sets what a virtual camera's picture is made of: its size and pixel format (the bitmap
// compression code), letterboxed and mip-mapped, with straight alpha for a format that keeps
// alpha (`alpha`) and premultiplied otherwise.
void FillCameraOutputSet(LONG width, LONG height, DWORD compression, bool alpha,
                         CZorvicStreamingOutputSet& settings);
