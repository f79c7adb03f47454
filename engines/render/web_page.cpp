#include "engines/render/web_page.h"

#include <utility>

namespace haldor::render {

void WebPage::AddNavigation(Navigation navigation) {
    std::lock_guard guard(m_lock);
    m_navigations.push_back(std::move(navigation));
}

std::vector<Navigation> WebPage::Navigations() const {
    std::lock_guard guard(m_lock);
    return m_navigations;
}

void WebPage::AddForwardedMessage(const ForwardedMessage& message) {
    std::lock_guard guard(m_lock);
    m_forwarded.push_back(message);
}

std::vector<ForwardedMessage> WebPage::ForwardedMessages() const {
    std::lock_guard guard(m_lock);
    return m_forwarded;
}

void WebPage::SetFunction(const std::u16string& name, PageFunction function) {
    PageFunction replaced;  // goes after the lock, as in ClearFunctions
    std::lock_guard guard(m_lock);
    const auto entry = m_ids.try_emplace(name, static_cast<DISPID>(m_ids.size() + 1)).first;
    replaced = std::exchange(m_functions[entry->second], std::move(function));
}

void WebPage::ClearFunctions() {
    std::map<DISPID, PageFunction> dropped;
    std::lock_guard guard(m_lock);
    dropped.swap(m_functions);
    // `dropped` goes after the lock: what the functions hold may lead back to the page.
}

DISPID WebPage::FunctionId(std::u16string_view name) const {
    std::lock_guard guard(m_lock);
    const auto found = m_ids.find(name);
    if (found == m_ids.end() || !m_functions.contains(found->second)) {
        return DISPID_UNKNOWN;
    }
    return found->second;
}

std::optional<PageFunction> WebPage::FunctionOf(DISPID id) const {
    std::lock_guard guard(m_lock);
    const auto found = m_functions.find(id);
    if (found == m_functions.end()) {
        return std::nullopt;
    }
    return found->second;
}

void WebPage::SetWindow(HWND window) {
    std::lock_guard guard(m_lock);
    m_window = window;
}

HWND WebPage::Window() const {
    std::lock_guard guard(m_lock);
    return m_window;
}

namespace {

struct PageDirectory {
    std::mutex lock;
    std::map<const ObjectData*, std::shared_ptr<WebPage>> pages;
};

PageDirectory& Directory() {
    static PageDirectory directory;
    return directory;
}

}  // namespace

void RegisterWebPage(const ObjectData* object, std::shared_ptr<WebPage> page) {
    PageDirectory& directory = Directory();
    std::lock_guard guard(directory.lock);
    directory.pages[object] = std::move(page);
}

void UnregisterWebPage(const ObjectData* object) {
    std::shared_ptr<WebPage> page;
    PageDirectory& directory = Directory();
    std::lock_guard guard(directory.lock);
    if (auto found = directory.pages.find(object); found != directory.pages.end()) {
        page = std::move(found->second);
        directory.pages.erase(found);
    }
}

std::shared_ptr<WebPage> FindWebPage(const ObjectData* object) {
    PageDirectory& directory = Directory();
    std::lock_guard guard(directory.lock);
    const auto found = directory.pages.find(object);
    return found != directory.pages.end() ? found->second : nullptr;
}

}  // namespace haldor::render
