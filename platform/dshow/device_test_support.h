// The fixture of the device catalogue tests: an empty catalogue and journal per test, the
// DirectShow classes registered, and a check that every object made was released. Test code
// only.
#pragma once

#include <gtest/gtest.h>

#include "platform/com/com_object.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/dshow_classes.h"

namespace haldor::devices::testing {

class DeviceCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDeviceCatalogue();
        RegisterDirectShowClasses();
        m_objectsBefore = CUnknown::ObjectsActive();
    }
    void TearDown() override {
        EXPECT_EQ(CUnknown::ObjectsActive(), m_objectsBefore) << "objects left alive";
        ResetDeviceCatalogue();
    }

private:
    LONG m_objectsBefore = 0;
};

}  // namespace haldor::devices::testing
