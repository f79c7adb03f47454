#include "engines/browser/component_thread.h"

#include <chrono>
#include <future>
#include <memory>

ComponentThread::ComponentThread(LiveObjectRegistry& registry)
    : queue_(std::make_shared<Queue>()), thread_(Run, queue_, std::ref(registry)) {}

ComponentThread::~ComponentThread() {
    Stop();
}

void ComponentThread::Run(std::shared_ptr<Queue> queue, LiveObjectRegistry& registry) {
    LiveObjectToken token(registry, queue.get(), "browser thread");
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> hold(queue->lock);
            queue->wake.wait(hold, [&] { return queue->stopping || !queue->tasks.empty(); });
            if (queue->stopping) {
                break;
            }
            task = std::move(queue->tasks.front());
            queue->tasks.pop_front();
        }
        task();
    }
}

bool ComponentThread::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> hold(queue_->lock);
        if (queue_->stopping) {
            return false;
        }
        queue_->tasks.push_back(std::move(task));
    }
    queue_->wake.notify_one();
    return true;
}

void ComponentThread::Stop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> hold(queue_->lock);
        queue_->stopping = true;
        dropped.swap(queue_->tasks);
    }
    queue_->wake.notify_one();
    // The dropped tasks may hold the last references of host objects: released here, outside
    // the queue's lock.
    dropped.clear();
    if (!thread_.joinable()) {
        return;
    }
    if (IsCurrent()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

bool ComponentThread::IsCurrent() const {
    return std::this_thread::get_id() == thread_.get_id();
}

bool ComponentThread::WaitIdle(unsigned timeoutMs) {
    auto reached = std::make_shared<std::promise<void>>();
    std::future<void> marker = reached->get_future();
    if (!Post([reached] { reached->set_value(); })) {
        return false;
    }
    if (marker.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
        return false;
    }
    // A marker dropped by Stop leaves a broken promise: ready, but never reached.
    try {
        marker.get();
        return true;
    } catch (const std::future_error&) {
        return false;
    }
}
