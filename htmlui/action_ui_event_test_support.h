// A UI event that runs what a test gives it when its queue runs it: a test puts its own steps
// where the window thread runs queued work, for instance inside a wait that serves messages.
#pragma once

#include <functional>
#include <utility>

#include "htmlui/ui_event.h"

namespace ui_event_testing {

class ActionEvent : public CUIEvent {
public:
    explicit ActionEvent(std::function<void()> action) : m_action(std::move(action)) {}
    HRESULT Run() override {
        m_action();
        return S_OK;
    }

private:
    std::function<void()> m_action;
};

}  // namespace ui_event_testing
