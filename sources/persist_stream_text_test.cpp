#include "sources/persist_stream_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/com_object.h"

namespace persist_stream_text_test {

// A filter whose saved state is the bytes it is given.
class SavedState final : public ComObject<IPersistStream> {
public:
    std::string bytes;
    HRESULT saveAnswer = S_OK;
    BOOL clearDirtyAsked = FALSE;

    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_OK; }
    HRESULT Load(IStream*) override { return E_NOTIMPL; }
    HRESULT Save(IStream* stream, BOOL clearDirty) override {
        clearDirtyAsked = clearDirty;
        if (FAILED(saveAnswer)) {
            return saveAnswer;
        }
        return stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    }
    HRESULT GetSizeMax(ULONGLONG*) override { return E_NOTIMPL; }
};

TEST(PersistStreamTextTest, SavedStateBecomesBase64Text) {
    const ComPtr<SavedState> filter(new SavedState);
    CString text(u"old");
    EXPECT_EQ(SavePersistStreamToString(nullptr, text), E_POINTER);
    filter->bytes = std::string("\x00\x01\xFFhello", 8);
    ASSERT_EQ(SavePersistStreamToString(filter.Get(), text), S_OK);
    EXPECT_EQ(text, u"AAH/aGVsbG8=");
    EXPECT_TRUE(filter->clearDirtyAsked);
    filter->bytes.clear();
    ASSERT_EQ(SavePersistStreamToString(filter.Get(), text), S_OK);
    EXPECT_EQ(text, u"");
    filter->saveAnswer = E_ACCESSDENIED;
    text = u"kept";
    EXPECT_EQ(SavePersistStreamToString(filter.Get(), text), E_ACCESSDENIED);
    EXPECT_EQ(text, u"kept");
}

}  // namespace persist_stream_text_test
