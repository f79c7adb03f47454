#include "devices/camera_control_thread.h"

#include <gtest/gtest.h>

#include "platform/com/com_object.h"

namespace {

// A device interface that counts as alive while anything holds it.
class FakeDevice : public ComObject<IUnknown> {
public:
    explicit FakeDevice(bool* alive) : m_alive(alive) { *m_alive = true; }
    ~FakeDevice() override { *m_alive = false; }

private:
    bool* m_alive;
};

TEST(CameraControlThreadTest, StopEndsTheWorkerAndASecondStopFindsNoThread) {
    CCameraControlThread worker;
    ASSERT_TRUE(worker.StartWorker());
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_TRUE(worker.StopWorker());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_FALSE(worker.StopWorker());
}

TEST(CameraControlThreadTest, DestructionStopsARunningWorkerAndReleasesTheDevice) {
    bool deviceAlive = false;
    {
        CCameraControlThread worker(ComPtr<IUnknown>(new FakeDevice(&deviceAlive)));
        ASSERT_TRUE(worker.StartWorker());
        EXPECT_TRUE(deviceAlive);
    }
    EXPECT_FALSE(deviceAlive);
}

TEST(CameraControlThreadTest, AStoppedWorkerStartsAgain) {
    CCameraControlThread worker;
    ASSERT_TRUE(worker.StartWorker());
    ASSERT_TRUE(worker.StopWorker());
    ASSERT_TRUE(worker.StartWorker());
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_TRUE(worker.StopWorker());
}

TEST(CameraControlThreadTest, DestructionWithoutAThreadDoesNothingMore) {
    bool deviceAlive = false;
    { CCameraControlThread worker(ComPtr<IUnknown>(new FakeDevice(&deviceAlive))); }
    EXPECT_FALSE(deviceAlive);
}

}  // namespace
