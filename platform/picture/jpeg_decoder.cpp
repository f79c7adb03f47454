// JPEG through libjpeg. Its error handler must not return, so it jumps back with longjmp. The
// jumps land only in the two small functions below, which hold nothing but plain C state while
// libjpeg runs: leaving them by a jump skips no destructor. Everything C++ lives in the caller.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h, which it builds on.
#include <jerror.h>

#include "platform/picture/picture_decoders.h"

namespace haldor::picture {
namespace {

struct JpegErrorHandler {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

struct JpegSession {
    jpeg_decompress_struct info;
    JpegErrorHandler error;
    jpeg_progress_mgr progress;
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorHandler*>(info->err)->jump, 1);
}

// A file that ends early is refused rather than shown with a grey lower part.
void JumpOnEndOfData(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        JumpOnError(info);
    }
}

// libjpeg reads every scan of a multi-scan file inside jpeg_start_decompress and calls the
// progress monitor at least once per scan, so a file stops there on the first scan past the limit.
void StopPastScanLimit(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) {
        JumpOnError(info);
    }
}

// Plain C state only from here to the end of JpegReadPixels. A session whose creation failed
// has no memory manager, which jpeg_destroy_decompress then leaves alone.
bool JpegReadHeader(JpegSession* session, const BYTE* bytes, std::size_t size) {
    session->info.err = jpeg_std_error(&session->error.base);
    session->error.base.error_exit = JumpOnError;
    session->error.base.emit_message = JumpOnEndOfData;
    if (setjmp(session->error.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&session->info);
    session->info.mem->max_memory_to_use = kMaxJpegWorkingMemory;
    session->progress.progress_monitor = StopPastScanLimit;
    session->info.progress = &session->progress;
    jpeg_mem_src(&session->info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&session->info, TRUE);
    return true;
}

// Fills width × height pixels, the top row first, rows width × 4 bytes apart.
bool JpegReadPixels(JpegSession* session, BYTE* pixels, JDIMENSION width, JDIMENSION height) {
    if (setjmp(session->error.jump) != 0) {
        return false;
    }
    session->info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&session->info);
    if (session->info.output_width != width || session->info.output_height != height ||
        session->info.output_components != 4) {
        return false;
    }
    while (session->info.output_scanline < height) {
        JSAMPROW row = pixels + std::size_t{width} * 4 * session->info.output_scanline;
        jpeg_read_scanlines(&session->info, &row, 1);
    }
    jpeg_finish_decompress(&session->info);
    return true;
}

}  // namespace

HRESULT DecodeJpeg(const BYTE* bytes, std::size_t size, DecodedPicture* picture) {
    *picture = DecodedPicture{};
    if (bytes == nullptr || size == 0) {
        return E_FAIL;
    }
    JpegSession session{};
    DecodedPicture decoded;
    HRESULT hr = E_FAIL;
    if (JpegReadHeader(&session, bytes, size)) {
        hr = AllocatePicture(session.info.image_width, session.info.image_height, &decoded);
        if (SUCCEEDED(hr) && !JpegReadPixels(&session, decoded.pixels.data(),
                                             session.info.image_width, session.info.image_height)) {
            hr = E_FAIL;
        }
    }
    jpeg_destroy_decompress(&session.info);
    if (SUCCEEDED(hr)) {
        *picture = std::move(decoded);
    }
    return hr;
}

}  // namespace haldor::picture
