#include "engines/mediagraph/av_errors.h"

#include <cerrno>

#include "platform/kernel/errno_mapping.h"

extern "C" {
#include <libavutil/error.h>
}

namespace haldor::mediagraph {

HRESULT HresultFromAvError(int error) {
    switch (error) {
        case AVERROR(ECONNRESET):
        case AVERROR(EPIPE):
        case AVERROR_EOF:
            // The peer went away while we wrote.
            return kConnectionReset;
        case AVERROR(ECONNREFUSED):
            return kConnectionRefused;
        case AVERROR(ETIMEDOUT):
            return kConnectionTimedOut;
        case AVERROR(EHOSTUNREACH):
        case AVERROR(ENETUNREACH):
            return kHostUnreachable;
        case AVERROR_EXIT:
            return E_ABORT;
        default:
            break;
    }
    // The libraries give the system's errors as negated errno values.
    if (error < 0 && -error < 4096) {
        return kernel::HresultFromErrno(-error);
    }
    return E_FAIL;
}

}  // namespace haldor::mediagraph
