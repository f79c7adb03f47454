// JPEG through libjpeg. As in the decoder, the error handler jumps back with longjmp, and the jump
// lands only in the small function below, which holds nothing but plain C state while libjpeg
// runs; everything C++ lives in the caller.
#include "platform/picture/jpeg_encoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <jpeglib.h>

#include "platform/picture/decoded_picture.h"

namespace haldor::picture {
namespace {

struct JpegEncodeErrorHandler {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

struct JpegEncodeSession {
    jpeg_compress_struct info;
    JpegEncodeErrorHandler error;
    unsigned char* file;  // libjpeg's buffer, freed by the caller with free()
    unsigned long fileSize;
};

[[noreturn]] void JumpOnEncodeError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegEncodeErrorHandler*>(info->err)->jump, 1);
}

void IgnoreEncodeMessage(j_common_ptr, int) {}

// Plain C state only from here to the end of the function.
bool JpegWriteRows(JpegEncodeSession* session, const BYTE* topRow, std::ptrdiff_t rowStep,
                   JDIMENSION width, JDIMENSION height, int quality) {
    session->info.err = jpeg_std_error(&session->error.base);
    session->error.base.error_exit = JumpOnEncodeError;
    session->error.base.emit_message = IgnoreEncodeMessage;
    if (setjmp(session->error.jump) != 0) {
        return false;
    }
    jpeg_create_compress(&session->info);
    jpeg_mem_dest(&session->info, &session->file, &session->fileSize);
    session->info.image_width = width;
    session->info.image_height = height;
    session->info.input_components = 4;
    session->info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&session->info);
    jpeg_set_quality(&session->info, quality, TRUE);
    jpeg_start_compress(&session->info, TRUE);
    while (session->info.next_scanline < height) {
        // libjpeg only reads the rows it is handed.
        JSAMPROW row = const_cast<JSAMPROW>(
            topRow + rowStep * static_cast<std::ptrdiff_t>(session->info.next_scanline));
        jpeg_write_scanlines(&session->info, &row, 1);
    }
    jpeg_finish_compress(&session->info);
    return true;
}

}  // namespace

HRESULT EncodeJpeg(int width, int height, const BYTE* topRow, std::ptrdiff_t rowStep, int quality,
                   std::vector<BYTE>* file) {
    if (file == nullptr || topRow == nullptr) {
        return E_POINTER;
    }
    file->clear();
    if (width <= 0 || height <= 0 ||
        FAILED(CheckPictureSize(static_cast<std::uint64_t>(width),
                                static_cast<std::uint64_t>(height)))) {
        return E_INVALIDARG;
    }
    JpegEncodeSession session{};
    const bool written =
        JpegWriteRows(&session, topRow, rowStep, static_cast<JDIMENSION>(width),
                      static_cast<JDIMENSION>(height), std::clamp(quality, 1, 100));
    jpeg_destroy_compress(&session.info);
    HRESULT hr = written && session.fileSize > 0 ? S_OK : E_FAIL;
    if (SUCCEEDED(hr)) {
        try {
            file->assign(session.file, session.file + session.fileSize);
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
    }
    std::free(session.file);
    return hr;
}

}  // namespace haldor::picture
