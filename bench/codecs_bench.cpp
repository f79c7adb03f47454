// Throughput of the codecs on 64 MiB, with OpenSSL's MD5 on the same data as the yardstick.
// Every figure counts the binary data: the bytes hashed, encoded, or produced by decoding.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "common/util/base64.h"
#include "common/util/md5.h"

namespace {

constexpr std::size_t kDataSize = 64u << 20;

const std::vector<BYTE>& RandomData() {
    static const std::vector<BYTE> data = [] {
        std::vector<BYTE> bytes(kDataSize);
        std::mt19937_64 random(42);
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            const std::uint64_t v = random();
            for (std::size_t b = 0; b < 8; ++b) {
                bytes[i + b] = static_cast<BYTE>(v >> (8 * b));
            }
        }
        return bytes;
    }();
    return data;
}

const std::string& EncodedData() {
    static const std::string text = [] {
        const std::vector<BYTE>& data = RandomData();
        std::string encoded(Base64DecodeTable::Base64EncodedLength(data.size()), '\0');
        SIZE_T room = encoded.size();
        Base64DecodeTable::Base64Encode(data.data(), data.size(), encoded.data(), &room);
        return encoded;
    }();
    return text;
}

void Md5Ours(benchmark::State& state) {
    const std::vector<BYTE>& data = RandomData();
    BYTE digest[kMd5DigestSize];
    for (auto _ : state) {
        Md5Context context;
        Md5Init(&context);
        Md5Update(&context, data.data(), data.size());
        Md5Final(&context, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(Md5Ours)->Unit(benchmark::kMillisecond);

void Md5OpenSsl(benchmark::State& state) {
    const std::vector<BYTE>& data = RandomData();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    for (auto _ : state) {
        if (EVP_Digest(data.data(), data.size(), digest, &digestLength, EVP_md5(), nullptr) != 1) {
            state.SkipWithError("EVP_Digest failed");
            break;
        }
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(Md5OpenSsl)->Unit(benchmark::kMillisecond);

void Base64Encode(benchmark::State& state) {
    const std::vector<BYTE>& data = RandomData();
    std::string out(Base64DecodeTable::Base64EncodedLength(data.size()), '\0');
    for (auto _ : state) {
        SIZE_T room = out.size();
        Base64DecodeTable::Base64Encode(data.data(), data.size(), out.data(), &room);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(Base64Encode)->Unit(benchmark::kMillisecond);

void Base64Decode(benchmark::State& state) {
    const std::string& text = EncodedData();
    const Base64DecodeTable table;
    std::vector<BYTE> out(Base64DecodeTable::Base64DecodedLength(text.size()));
    SIZE_T decoded = 0;
    for (auto _ : state) {
        SIZE_T room = out.size();
        if (table.Base64Decode(text.data(), text.size(), out.data(), &room) != S_OK) {
            state.SkipWithError("decode failed");
            break;
        }
        decoded = room;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded));
}
BENCHMARK(Base64Decode)->Unit(benchmark::kMillisecond);

// Encoded text broken into lines of 76 characters, as mail and PEM carry it: the decoder's
// slower path for characters outside the alphabet runs once per line.
void Base64DecodeLines(benchmark::State& state) {
    static const std::string lines = [] {
        const std::string& text = EncodedData();
        std::string broken;
        broken.reserve(text.size() + text.size() / 76 * 2 + 2);
        for (std::size_t i = 0; i < text.size(); i += 76) {
            broken.append(text, i, 76);
            broken += "\r\n";
        }
        return broken;
    }();
    const Base64DecodeTable table;
    std::vector<BYTE> out(Base64DecodeTable::Base64DecodedLength(lines.size()));
    SIZE_T decoded = 0;
    for (auto _ : state) {
        SIZE_T room = out.size();
        if (table.Base64Decode(lines.data(), lines.size(), out.data(), &room) != S_OK) {
            state.SkipWithError("decode failed");
            break;
        }
        decoded = room;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded));
}
BENCHMARK(Base64DecodeLines)->Unit(benchmark::kMillisecond);

}  // namespace
