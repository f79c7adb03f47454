// Loads arbitrary bytes as a picture through both platform decoders and the rasterizer. The
// first byte chooses the load options. A picture that loads must fill exactly width × height
// pixels, all with alpha 0 without the alpha option; a failed load leaves no pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/imaging/image_loader.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const DWORD options = data[0] & (CImageLoader::kLoadAlpha | CImageLoader::kLoadHash);
    CImageLoader loader;
    const HRESULT hr = loader.LoadMemory(data + 1, size - 1, options);
    if (size == 1) {
        FuzzCheck(hr == E_INVALIDARG);
        return 0;
    }
    if ((options & CImageLoader::kLoadHash) != 0) {
        FuzzCheck(loader.GetHash() == CImageLoader::Fnv1Hash(data + 1, size - 1));
    }
    if (FAILED(hr)) {
        FuzzCheck(loader.GetPixels().empty());
        return 0;
    }
    const std::vector<BYTE>& pixels = loader.GetPixels();
    FuzzCheck(loader.GetWidth() > 0 && loader.GetHeight() > 0);
    FuzzCheck(pixels.size() == std::size_t{loader.GetWidth()} * loader.GetHeight() * 4);
    if ((options & CImageLoader::kLoadAlpha) == 0) {
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            FuzzCheck(pixels[i] == 0);
        }
    }
    // An object loads once.
    FuzzCheck(loader.LoadMemory(data + 1, size - 1, options) == E_UNEXPECTED);
    return 0;
}
