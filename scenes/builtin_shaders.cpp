#include "scenes/builtin_shaders.h"

#include "common/util/base64.h"
#include "common/xml/xml_parser2.h"

const std::array<const WCHAR*, kBuiltinShaderCount> kBuiltinShaderIds = {
    u"ccshader_nokeynocc",
    u"ccshader_nokeycc",
    u"ccshader_chromakeynocc",
    u"ccshader_chromakeycc",
    u"ccshader_colorkeynocc",
    u"ccshader_colorkeycc",
    u"ccshader_chromargbkeynocc",
    u"ccshader_chromargbkeycc",
    u"shader_randomnoise",
    u"shader_maskedgebitmap",
    u"shader_maskedgebitmap_inv",
    u"shader_maskedgebitmap_showmask",
    u"shader_maskedgescenebitmap",
    u"shader_maskedgescenebitmap_showmask",
    u"shader_panorama",
};

namespace {

// The thirteen texts, base64 of HLSL. Key parts declare b2 with the colour matrix in p0..p3 and
// their own values after it; they end inside CustomPS with the keyed texel in c0.
constexpr const char* kNoKey =
    "Y2J1ZmZlciBteVByaXZhdGVDb25zdCA6IHJlZ2lzdGVyKGIyKQp7CiAgICBmbG9hdDQgcDA7IGZsb2F0NCBwMTsg"
    "ZmxvYXQ0IHAyOyBmbG9hdDQgcDM7Cn07CmZsb2F0NCBDdXN0b21QUyhWU19UT19QUyBpbnB1dCkgOiBTVl9UYXJn"
    "ZXQKewogICAgZmxvYXQ0IGMwID0gVEVYU0FNUExFKFRleHR1cmVTYW1wbGVyLCBpbnB1dC5UZXhDb29yZDApOwo=";

constexpr const char* kHueKey =
    "Y2J1ZmZlciBteVByaXZhdGVDb25zdCA6IHJlZ2lzdGVyKGIyKQp7CiAgICBmbG9hdDQgcDA7IGZsb2F0NCBwMTsg"
    "ZmxvYXQ0IHAyOyBmbG9hdDQgcDM7CiAgICBmbG9hdDQgcDQ7IC8vIGh1ZV9taW4sIGh1ZV9tYXgsIGNrX2JyLCAt"
    "CiAgICBmbG9hdDQgcDU7IC8vIGNrX3NhdCwgLSwgLSwgdGhyZXNoaAp9OwpmbG9hdDQgQ3VzdG9tUFMoVlNfVE9f"
    "UFMgaW5wdXQpIDogU1ZfVGFyZ2V0CnsKICAgIGZsb2F0NCBjMCA9IFRFWFNBTVBMRShUZXh0dXJlU2FtcGxlciwg"
    "aW5wdXQuVGV4Q29vcmQwKTsKICAgIGZsb2F0IHkgPSBkb3QoYzAsIGZsb2F0NCgwLjI5ODksIDAuNTg2NiwgMC4x"
    "MTQ1LCAwKSk7CiAgICBmbG9hdCB1ID0gMC41NjQ3ICogKGMwLmIgLSB5KTsKICAgIGZsb2F0IHYgPSAwLjcxMzIg"
    "KiAoYzAuciAtIHkpOwogICAgZmxvYXQgaCA9IGF0YW4yKHUsIHYpICogMC41IC8gMy4xNDE1OTI2NSArIDAuNTsK"
    "ICAgIGZsb2F0IHMgPSBzcXJ0KHUgKiB1ICsgdiAqIHYpIC8gMC43MDcxOwogICAgaWYgKGggPCBwNC54KSBoICs9"
    "IDE7CiAgICBpZiAoaCA+PSBwNC54ICYmIGggPD0gcDQueSAmJiBzID49IHA1LnggJiYgeSA+PSBwNC56KSB7CiAg"
    "ICAgICAgZmxvYXQgcmFuZ2UgPSAocDQueSAtIHA0LngpIC8gMjsKICAgICAgICBmbG9hdCBiYW5kID0gcmFuZ2Ug"
    "KiBwNS53OwogICAgICAgIGZsb2F0IHQgPSBiYW5kID4gMC4wMDAxID8gc21vb3Roc3RlcChyYW5nZSAtIGJhbmQs"
    "IHJhbmdlLCBhYnMoaCAtIHA0LnggLSByYW5nZSkpIDogMDsKICAgICAgICB5ICo9ICgxIC0gdCk7CiAgICAgICAg"
    "YzAgKj0gdDsKICAgICAgICBjMC5yZ2IgKz0geTsKICAgIH0K";

constexpr const char* kColorKey =
    "Y2J1ZmZlciBteVByaXZhdGVDb25zdCA6IHJlZ2lzdGVyKGIyKQp7CiAgICBmbG9hdDQgcDA7IGZsb2F0NCBwMTsg"
    "ZmxvYXQ0IHAyOyBmbG9hdDQgcDM7CiAgICBmbG9hdDQgcDQ7IC8vIGtleSBjb2xvdXIsIHRocmVzaAogICAgZmxv"
    "YXQ0IHA1OyAvLyAtLCAtLCAtLCB0aHJlc2gyCn07CmZsb2F0NCBDdXN0b21QUyhWU19UT19QUyBpbnB1dCkgOiBT"
    "Vl9UYXJnZXQKewogICAgZmxvYXQ0IGMwID0gVEVYU0FNUExFKFRleHR1cmVTYW1wbGVyLCBpbnB1dC5UZXhDb29y"
    "ZDApOwogICAgZmxvYXQzIGQgPSBhYnMoYzAucmdiIC0gcDQucmdiKTsKICAgIGlmIChwNC53ID49IDAgJiYgYWxs"
    "KGQgPD0gcDQudykpIHsKICAgICAgICBmbG9hdCBlZGdlID0gbWluKHA0LncsIHA1LncpOwogICAgICAgIGlmIChl"
    "ZGdlID4gMC4wMDAxKSB7CiAgICAgICAgICAgIGZsb2F0MyBrID0gc2F0dXJhdGUoZCAtIHA0LncgKyBlZGdlKSAv"
    "IGVkZ2U7CiAgICAgICAgICAgIGMwICo9IG1heChrLnIsIG1heChrLmcsIGsuYikpOwogICAgICAgIH0gZWxzZSB7"
    "CiAgICAgICAgICAgIGMwID0gMDsKICAgICAgICB9CiAgICB9Cg==";

constexpr const char* kPrimaryKey =
    "Y2J1ZmZlciBteVByaXZhdGVDb25zdCA6IHJlZ2lzdGVyKGIyKQp7CiAgICBmbG9hdDQgcDA7IGZsb2F0NCBwMTsg"
    "ZmxvYXQ0IHAyOyBmbG9hdDQgcDM7CiAgICBmbG9hdDQgcDQ7IC8vIG9uZS1ob3Qgc2NyZWVuIHByaW1hcnksIHRo"
    "cmVzaGgKICAgIGZsb2F0NCBwNTsgLy8gYmFsYW5jZSwgLSwgLSwgLQp9OwpmbG9hdDQgQ3VzdG9tUFMoVlNfVE9f"
    "UFMgaW5wdXQpIDogU1ZfVGFyZ2V0CnsKICAgIGZsb2F0NCBjMCA9IFRFWFNBTVBMRShUZXh0dXJlU2FtcGxlciwg"
    "aW5wdXQuVGV4Q29vcmQwKTsKICAgIGZsb2F0IGxvID0gbWluKGMwLnIsIG1pbihjMC5nLCBjMC5iKSk7CiAgICBm"
    "bG9hdCBoaSA9IG1heChjMC5yLCBtYXgoYzAuZywgYzAuYikpOwogICAgZmxvYXQzIHByaW1hcnkgPSBmbG9hdDMo"
    "YzAuciA9PSBoaSwgYzAuZyA9PSBoaSwgYzAuYiA9PSBoaSk7CiAgICBpZiAoYWxsKHByaW1hcnkgPT0gcDQucmdi"
    "KSkgewogICAgICAgIGZsb2F0IG90aGVycyA9IGRvdChjMC5yZ2IsIDEgLSBwcmltYXJ5KTsKICAgICAgICBmbG9h"
    "dCBtaWQgPSAob3RoZXJzIC0gbG8pICogKDEgLSBwNS54KSArIChvdGhlcnMgLyAyKSAqIHA1Lng7CiAgICAgICAg"
    "ZmxvYXQgc2F0ID0gaGkgLSBtaWQ7CiAgICAgICAgaWYgKHNhdCA8IHA0LncpIHsKICAgICAgICAgICAgZmxvYXQg"
    "YSA9IHNtb290aHN0ZXAoMCwgMSwgMSAtIHNhdCAvIHA0LncpOwogICAgICAgICAgICBmbG9hdDMga2V5ZWQgPSBw"
    "cmltYXJ5ICogbWlkICsgKDEgLSBwcmltYXJ5KSAqIGMwLnJnYjsKICAgICAgICAgICAgYzAucmdiID0gbGVycChm"
    "bG9hdDMobG8sIGxvLCBsbyksIGtleWVkLCBhICogYSk7CiAgICAgICAgICAgIGMwLmEgKj0gYTsKICAgICAgICB9"
    "IGVsc2UgewogICAgICAgICAgICBjMCA9IDA7CiAgICAgICAgfQogICAgfQo=";

constexpr const char* kPassThroughEnding = "ICAgIHJldHVybiBjMDsKfQo=";

constexpr const char* kColorMatrixEnding =
    "ICAgIHJldHVybiBmbG9hdDQoZG90KGMwLCBwMCksIGRvdChjMCwgcDEpLCBkb3QoYzAsIHAyKSwgZG90KGMwLCBw"
    "MykpOwp9Cg==";

constexpr const char* kNoise =
    "Y2J1ZmZlciBteUNvbnN0IDogcmVnaXN0ZXIoYjEpCnsKICAgIGZsb2F0NCBwMDsgLy8gcmFuZF92YWxfY29uc3Qs"
    "IHJhbmRfdmFsX3ZhciwgLSwgY2xvY2sKICAgIGZsb2F0NCBwMTsgLy8gLSwgLSwgLSwgem9yZGVyCn07CmZsb2F0"
    "IHJhbmQoZmxvYXQyIG4pCnsKICAgIHJldHVybiBmcmFjKHNpbihkb3QobiwgZmxvYXQyKDEyLjk4OTgsIDc4LjIz"
    "MykpKSAqIDQzNzU4LjU0NTMpOwp9CmZsb2F0NCBDdXN0b21QUyhWU19UT19QUyBpbnB1dCkgOiBTVl9UYXJnZXQK"
    "ewogICAgZmxvYXQyIHQgPSBpbnB1dC5UZXhDb29yZDA7CiAgICBmbG9hdCB2ID0gcDAueTsKICAgIHJldHVybiBm"
    "bG9hdDQocmFuZCh0ICsgZmxvYXQyKHYsIDEgLSB2KSksCiAgICAgICAgICAgICAgICAgIHJhbmQoZmxvYXQyKDEg"
    "LSB0LngsIHQueSkgKyBmbG9hdDIoMSAtIHYsIHYpKSwKICAgICAgICAgICAgICAgICAgcmFuZChmbG9hdDIodC54"
    "LCAxIC0gdC55KSArIGZsb2F0Mih2LCAxIC0gdikpLCAxKTsKfQo=";

constexpr const char* kMask =
    "Y2J1ZmZlciBteUNvbnN0IDogcmVnaXN0ZXIoYjEpCnsKICAgIGZsb2F0NCBwMDsgLy8gcmFuZF92YWxfY29uc3Qs"
    "IHJhbmRfdmFsX3ZhciwgLSwgY2xvY2sKICAgIGZsb2F0NCBwMTsgLy8gLSwgLSwgLSwgem9yZGVyCn07CmNidWZm"
    "ZXIgbXlQcml2YXRlQ29uc3QgOiByZWdpc3RlcihiMikKewogICAgZmxvYXQ0IHBjMDsgLy8gZWRnZV9wc2Z4LCBl"
    "ZGdlX3BzZnksIGVkZ2VfcHNmdSwgZWRnZV9wc2Z2CiAgICBmbG9hdDQgcGMxOyAvLyBlZGdlX3NjZW5ldywgZWRn"
    "ZV9zY2VuZWgsIC0sIC0KfTsKVGV4dHVyZTJEIG1hc2tUZXh0dXJlIDogcmVnaXN0ZXIodDQpOwpmbG9hdDQgQ3Vz"
    "dG9tUFMoVlNfVE9fUFMgaW5wdXQpIDogU1ZfVGFyZ2V0CnsKICAgIGZsb2F0NCBjMCA9IFRFWFNBTVBMRShUZXh0"
    "dXJlU2FtcGxlciwgaW5wdXQuVGV4Q29vcmQwKTsKICAgIGZsb2F0MiBhdCA9IChpbnB1dC5UZXhDb29yZDAgLSBm"
    "bG9hdDIocHNmeCwgcHNmeSkpIC8gZmxvYXQyKHBzZnUgLSBwc2Z4LCBwc2Z2IC0gcHNmeSk7CiAgICBmbG9hdDQg"
    "bSA9IG1hc2tUZXh0dXJlLlNhbXBsZUxldmVsKFRleHR1cmVTYW1wbGVyLCBsZXJwKHBjMC54eSwgcGMwLnp3LCBh"
    "dCksIDApOwogICAgYzAgKj0gbS5yOwogICAgcmV0dXJuIGMwOwp9Cg==";

constexpr const char* kMaskInverted =
    "Y2J1ZmZlciBteUNvbnN0IDogcmVnaXN0ZXIoYjIpCnsKICAgIGZsb2F0NCBwMDsgLy8gcmFuZF92YWxfY29uc3Qs"
    "IHJhbmRfdmFsX3ZhciwgLSwgY2xvY2sKICAgIGZsb2F0NCBwMTsgLy8gLSwgLSwgLSwgem9yZGVyCn07CmNidWZm"
    "ZXIgbXlQcml2YXRlQ29uc3QgOiByZWdpc3RlcihiMSkKewogICAgZmxvYXQ0IHBjMDsgLy8gZWRnZV9wc2Z4LCBl"
    "ZGdlX3BzZnksIGVkZ2VfcHNmdSwgZWRnZV9wc2Z2CiAgICBmbG9hdDQgcGMxOyAvLyBlZGdlX3NjZW5ldywgZWRn"
    "ZV9zY2VuZWgsIC0sIC0KfTsKVGV4dHVyZTJEIG1hc2tUZXh0dXJlIDogcmVnaXN0ZXIodDQpOwpmbG9hdDQgQ3Vz"
    "dG9tUFMoVlNfVE9fUFMgaW5wdXQpIDogU1ZfVGFyZ2V0CnsKICAgIGZsb2F0NCBjMCA9IFRFWFNBTVBMRShUZXh0"
    "dXJlU2FtcGxlciwgaW5wdXQuVGV4Q29vcmQwKTsKICAgIGZsb2F0MiBhdCA9IChpbnB1dC5UZXhDb29yZDAgLSBm"
    "bG9hdDIocHNmeCwgcHNmeSkpIC8gZmxvYXQyKHBzZnUgLSBwc2Z4LCBwc2Z2IC0gcHNmeSk7CiAgICBmbG9hdDQg"
    "bSA9IG1hc2tUZXh0dXJlLlNhbXBsZUxldmVsKFRleHR1cmVTYW1wbGVyLCBsZXJwKHBjMC54eSwgcGMwLnp3LCBh"
    "dCksIDApOwogICAgYzAgKj0gMSAtIG0ucjsKICAgIHJldHVybiBjMDsKfQo=";

constexpr const char* kMaskTinted =
    "Y2J1ZmZlciBteUNvbnN0IDogcmVnaXN0ZXIoYjEpCnsKICAgIGZsb2F0NCBwMDsgLy8gcmFuZF92YWxfY29uc3Qs"
    "IHJhbmRfdmFsX3ZhciwgLSwgY2xvY2sKICAgIGZsb2F0NCBwMTsgLy8gLSwgLSwgLSwgem9yZGVyCn07CmNidWZm"
    "ZXIgbXlQcml2YXRlQ29uc3QgOiByZWdpc3RlcihiMikKewogICAgZmxvYXQ0IHBjMDsgLy8gZWRnZV9wc2Z4LCBl"
    "ZGdlX3BzZnksIGVkZ2VfcHNmdSwgZWRnZV9wc2Z2CiAgICBmbG9hdDQgcGMxOyAvLyBlZGdlX3NjZW5ldywgZWRn"
    "ZV9zY2VuZWgsIC0sIC0KfTsKVGV4dHVyZTJEIG1hc2tUZXh0dXJlIDogcmVnaXN0ZXIodDQpOwpmbG9hdDQgQ3Vz"
    "dG9tUFMoVlNfVE9fUFMgaW5wdXQpIDogU1ZfVGFyZ2V0CnsKICAgIGZsb2F0NCBjMCA9IFRFWFNBTVBMRShUZXh0"
    "dXJlU2FtcGxlciwgaW5wdXQuVGV4Q29vcmQwKTsKICAgIGZsb2F0MiBhdCA9IChpbnB1dC5UZXhDb29yZDAgLSBm"
    "bG9hdDIocHNmeCwgcHNmeSkpIC8gZmxvYXQyKHBzZnUgLSBwc2Z4LCBwc2Z2IC0gcHNmeSk7CiAgICBmbG9hdDQg"
    "bSA9IG1hc2tUZXh0dXJlLlNhbXBsZUxldmVsKFRleHR1cmVTYW1wbGVyLCBsZXJwKHBjMC54eSwgcGMwLnp3LCBh"
    "dCksIDApOwogICAgYzAgKj0gbS5yOwogICAgZmxvYXQ0IHRpbnQgPSBmbG9hdDQoMi4wIC8gMjU1LCA5My4wIC8g"
    "MjU1LCAxNDAuMCAvIDI1NSwgMSkgKiAoKDEgLSBtLnIpIC8gMik7CiAgICBjMCA9IHRpbnQgKyBjMCAqICgxIC0g"
    "dGludC5hKTsKICAgIGlmIChjMC5hID4gMCkgYzAucmdiIC89IGMwLmE7CiAgICByZXR1cm4gYzA7Cn0K";

constexpr const char* kSceneMask =
    "Y2J1ZmZlciBteUNvbnN0IDogcmVnaXN0ZXIoYjEpCnsKICAgIGZsb2F0NCBwMDsgLy8gcmFuZF92YWxfY29uc3Qs"
    "IHJhbmRfdmFsX3ZhciwgLSwgY2xvY2sKICAgIGZsb2F0NCBwMTsgLy8gLSwgLSwgLSwgem9yZGVyCn07CmNidWZm"
    "ZXIgbXlQcml2YXRlQ29uc3QgOiByZWdpc3RlcihiMikKewogICAgZmxvYXQ0IHBjMDsgLy8gZWRnZV9wc2Z4LCBl"
    "ZGdlX3BzZnksIGVkZ2VfcHNmdSwgZWRnZV9wc2Z2CiAgICBmbG9hdDQgcGMxOyAvLyBlZGdlX3NjZW5ldywgZWRn"
    "ZV9zY2VuZWgsIC0sIC0KfTsKVGV4dHVyZTJEIG1hc2tUZXh0dXJlIDogcmVnaXN0ZXIodDQpOwpmbG9hdDQgQ3Vz"
    "dG9tUFMoVlNfVE9fUFMgaW5wdXQpIDogU1ZfVGFyZ2V0CnsKICAgIGZsb2F0NCBjMCA9IFRFWFNBTVBMRShUZXh0"
    "dXJlU2FtcGxlciwgaW5wdXQuVGV4Q29vcmQwKTsKICAgIGZsb2F0MiBhdCA9IGlucHV0LlBvcy54eSAvIHBjMS54"
    "eTsKICAgIGZsb2F0NCBtID0gbWFza1RleHR1cmUuU2FtcGxlTGV2ZWwoVGV4dHVyZVNhbXBsZXIsIGxlcnAocGMw"
    "Lnh5LCBwYzAuencsIGF0KSwgMCk7CiAgICBjMCAqPSBtLnI7CiAgICByZXR1cm4gYzA7Cn0K";

constexpr const char* kSceneMaskTinted =
    "Y2J1ZmZlciBteUNvbnN0IDogcmVnaXN0ZXIoYjEpCnsKICAgIGZsb2F0NCBwMDsgLy8gcmFuZF92YWxfY29uc3Qs"
    "IHJhbmRfdmFsX3ZhciwgLSwgY2xvY2sKICAgIGZsb2F0NCBwMTsgLy8gLSwgLSwgLSwgem9yZGVyCn07CmNidWZm"
    "ZXIgbXlQcml2YXRlQ29uc3QgOiByZWdpc3RlcihiMikKewogICAgZmxvYXQ0IHBjMDsgLy8gZWRnZV9wc2Z4LCBl"
    "ZGdlX3BzZnksIGVkZ2VfcHNmdSwgZWRnZV9wc2Z2CiAgICBmbG9hdDQgcGMxOyAvLyBlZGdlX3NjZW5ldywgZWRn"
    "ZV9zY2VuZWgsIC0sIC0KfTsKVGV4dHVyZTJEIG1hc2tUZXh0dXJlIDogcmVnaXN0ZXIodDQpOwpmbG9hdDQgQ3Vz"
    "dG9tUFMoVlNfVE9fUFMgaW5wdXQpIDogU1ZfVGFyZ2V0CnsKICAgIGZsb2F0NCBjMCA9IFRFWFNBTVBMRShUZXh0"
    "dXJlU2FtcGxlciwgaW5wdXQuVGV4Q29vcmQwKTsKICAgIGZsb2F0MiBhdCA9IGlucHV0LlBvcy54eSAvIHBjMS54"
    "eTsKICAgIGZsb2F0NCBtID0gbWFza1RleHR1cmUuU2FtcGxlTGV2ZWwoVGV4dHVyZVNhbXBsZXIsIGxlcnAocGMw"
    "Lnh5LCBwYzAuencsIGF0KSwgMCk7CiAgICBjMCAqPSBtLnI7CiAgICBmbG9hdDQgdGludCA9IGZsb2F0NCgyLjAg"
    "LyAyNTUsIDkzLjAgLyAyNTUsIDE0MC4wIC8gMjU1LCAxKSAqICgoMSAtIG0ucikgLyAyKTsKICAgIGMwID0gdGlu"
    "dCArIGMwICogKDEgLSB0aW50LmEpOwogICAgaWYgKGMwLmEgPiAwKSBjMC5yZ2IgLz0gYzAuYTsKICAgIHJldHVy"
    "biBjMDsKfQo=";

constexpr const char* kPanorama =
    "Y2J1ZmZlciBteVByaXZhdGVDb25zdCA6IHJlZ2lzdGVyKGIyKQp7CiAgICBmbG9hdDQgcGMwOyAvLyBSLCBsYTAs"
    "IGZpMCwgLQp9OwpmbG9hdDQgQ3VzdG9tUFMoVlNfVE9fUFMgaW5wdXQpIDogU1ZfVGFyZ2V0CnsKICAgIGZsb2F0"
    "MiBhdCA9IChpbnB1dC5UZXhDb29yZDAgLSBmbG9hdDIocHNmeCwgcHNmeSkpIC8gZmxvYXQyKHBzZnUgLSBwc2Z4"
    "LCBwc2Z2IC0gcHNmeSk7CiAgICBmbG9hdDIgeHkgPSAoYXQgKiAyIC0gMSkgKiBmbG9hdDIocHN3aWR0aCwgcHNo"
    "ZWlnaHQpIC8gbWluKHBzd2lkdGgsIHBzaGVpZ2h0KSAqIDI7CiAgICBmbG9hdCBwID0gbGVuZ3RoKHh5KTsKICAg"
    "IGZsb2F0IGMgPSAyICogYXNpbihwIC8gKDIgKiBwYzAueCkpOwogICAgaWYgKGlzbmFuKGMpKSByZXR1cm4gZmxv"
    "YXQ0KDAsIDAsIDAsIDApOwogICAgZmxvYXQgZmkgPSBhc2luKGNvcyhjKSAqIHNpbihwYzAueikgKyB4eS55ICog"
    "c2luKGMpICogY29zKHBjMC56KSAvIHApOwogICAgZmxvYXQgbGEgPSBwYzAueSArIDMuMTQxNTkyNjUgKwogICAg"
    "ICAgICAgICAgICBhdGFuMih4eS54ICogc2luKGMpLCBwICogY29zKGMpICogY29zKHBjMC56KSAtIHh5LnkgKiBz"
    "aW4oYykgKiBzaW4ocGMwLnopKTsKICAgIGZsb2F0MiBzb3VyY2UgPSBmbG9hdDIoZm1vZChsYSAvIDYuMjgzMTg1"
    "MzEgKyA1LCAxKSwgZm1vZChmaSAvIDMuMTQxNTkyNjUgKyA1LjUsIDEpKTsKICAgIHJldHVybiBURVhTQU1QTEUo"
    "VGV4dHVyZVNhbXBsZXIsIGxlcnAoZmxvYXQyKHBzZngsIHBzZnkpLCBmbG9hdDIocHNmdSwgcHNmdiksIHNvdXJj"
    "ZSkpOwp9Cg==";

constexpr const WCHAR* kBuiltinShaderObjectTemplate =
    u"<object id=\"ccshader_chromakey\" type=\"pixshader\">\r\n\t<data />\r\n</object>";

CString Decode(const Base64DecodeTable& table, const char* encoded) {
    CStringA text;
    if (FAILED(table.Base64DecodeToString(encoded, strlen(encoded), text))) {
        return CString();
    }
    return CString(text);
}

HRESULT BuiltinShaderObjectXml(const WCHAR* id, const CString& text, CString& xml) {
    CJXXMLParser2 description;
    HRESULT hr = description.LoadXml(kBuiltinShaderObjectTemplate);
    if (SUCCEEDED(hr)) {
        hr = description.SetValue(u"id", id);
    }
    if (SUCCEEDED(hr)) {
        hr = description.SetValue(u"data\\value", text);
    }
    if (SUCCEEDED(hr)) {
        hr = description.GetXml(xml);
    }
    return hr;
}

}  // namespace

BuiltinShaderTexts DecodeBuiltinShaderTexts() {
    const Base64DecodeTable table;
    const CString keys[] = {Decode(table, kNoKey), Decode(table, kHueKey), Decode(table, kColorKey),
                            Decode(table, kPrimaryKey)};
    const CString endings[] = {Decode(table, kPassThroughEnding),
                               Decode(table, kColorMatrixEnding)};
    BuiltinShaderTexts texts;
    for (int key = 0; key < 4; ++key) {
        for (int ending = 0; ending < 2; ++ending) {
            texts[key * 2 + ending] = keys[key] + endings[ending];
        }
    }
    const char* const single[] = {
        kNoise, kMask, kMaskInverted, kMaskTinted, kSceneMask, kSceneMaskTinted, kPanorama};
    for (int i = 0; i < 7; ++i) {
        texts[8 + i] = Decode(table, single[i]);
    }
    return texts;
}

HRESULT CreateBuiltinShaders(IRenderEngine* engine, const BuiltinShaderTexts& texts,
                             BuiltinShaderObjects& objects) {
    if (engine == nullptr) {
        return E_POINTER;
    }
    for (int i = 0; i < kBuiltinShaderCount; ++i) {
        if (i >= kFirstOptionalBuiltinShader && texts[i].IsEmpty()) {
            continue;
        }
        CString xml;
        HRESULT hr = BuiltinShaderObjectXml(kBuiltinShaderIds[i], texts[i], xml);
        if (SUCCEEDED(hr)) {
            hr = engine->CreateObject(xml, nullptr, objects[i].ReleaseAndGetAddressOf());
        }
        if (FAILED(hr)) {
            // A half-made set would leave items naming shaders that are not all there.
            for (ComPtr<IRenderObject>& object : objects) {
                object.Reset();
            }
            return hr;
        }
    }
    return S_OK;
}
