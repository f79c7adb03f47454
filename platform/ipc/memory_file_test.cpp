#include "platform/ipc/memory_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace haldor::ipc {
namespace {

std::vector<BYTE> PatternBytes(std::size_t count) {
    std::vector<BYTE> bytes(count);
    for (std::size_t index = 0; index < count; ++index) {
        bytes[index] = static_cast<BYTE>(index * 7 + 3);
    }
    return bytes;
}

TEST(MemoryFile, ReadsBackExactlyWhatWasSealedIn) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{70000}}) {
        const std::vector<BYTE> bytes = PatternBytes(size);
        kernel::UniqueFd file;
        ASSERT_EQ(MakeSealedMemoryFile(bytes, file), S_OK) << size;
        ASSERT_TRUE(file.valid());
        std::vector<BYTE> read{1, 2};
        EXPECT_EQ(ReadSealedMemoryFile(file.get(), size, read), S_OK) << size;
        EXPECT_EQ(read, bytes) << size;
    }
}

TEST(MemoryFile, TheSenderCanNoLongerChangeTheContent) {
    const std::vector<BYTE> bytes = PatternBytes(16);
    kernel::UniqueFd file;
    ASSERT_EQ(MakeSealedMemoryFile(bytes, file), S_OK);
    const BYTE other = 0xEE;
    EXPECT_EQ(::pwrite(file.get(), &other, 1, 0), -1);
    EXPECT_NE(::ftruncate(file.get(), 4), 0);
    EXPECT_NE(::ftruncate(file.get(), 64), 0);
    std::vector<BYTE> read;
    ASSERT_EQ(ReadSealedMemoryFile(file.get(), 16, read), S_OK);
    EXPECT_EQ(read, bytes);
}

TEST(MemoryFile, AFileAboveTheCapIsRefusedWithoutBeingRead) {
    // A peer's file that claims far more than the reader allows: refused from its size alone.
    kernel::UniqueFd file(::memfd_create("large", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    ASSERT_TRUE(file.valid());
    ASSERT_EQ(::ftruncate(file.get(), off_t{1} << 34), 0);
    ASSERT_EQ(::fcntl(file.get(), F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW), 0);
    std::vector<BYTE> read{1};
    EXPECT_EQ(ReadSealedMemoryFile(file.get(), 1 << 20, read), E_INVALIDARG);
    EXPECT_TRUE(read.empty());

    kernel::UniqueFd exact;
    ASSERT_EQ(MakeSealedMemoryFile(PatternBytes(100), exact), S_OK);
    EXPECT_EQ(ReadSealedMemoryFile(exact.get(), 99, read), E_INVALIDARG);
}

TEST(MemoryFile, AnUnsealedFileOrAnotherDescriptorIsRefused) {
    kernel::UniqueFd unsealed(::memfd_create("unsealed", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    ASSERT_TRUE(unsealed.valid());
    ASSERT_EQ(::ftruncate(unsealed.get(), 8), 0);
    std::vector<BYTE> read;
    EXPECT_EQ(ReadSealedMemoryFile(unsealed.get(), 64, read), E_INVALIDARG);
    // Sealed against growing only: the sender could still write into it while it is read.
    ASSERT_EQ(::fcntl(unsealed.get(), F_ADD_SEALS, F_SEAL_GROW), 0);
    EXPECT_EQ(ReadSealedMemoryFile(unsealed.get(), 64, read), E_INVALIDARG);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    kernel::UniqueFd readEnd(pipeEnds[0]);
    kernel::UniqueFd writeEnd(pipeEnds[1]);
    EXPECT_EQ(ReadSealedMemoryFile(readEnd.get(), 64, read), E_INVALIDARG);
    EXPECT_EQ(ReadSealedMemoryFile(-1, 64, read), E_INVALIDARG);
}

}  // namespace
}  // namespace haldor::ipc
