#include "engine/device/device.h"

#include <atomic>
#include <cctype>
#include <filesystem>
#include <unistd.h>

#include "engine/core/context_static.h"

namespace vorrel {

namespace {

// This process's folder of client data. A folder of that name can only be left over from an
// earlier process that had the same id, so what it holds is thrown away before the first client
// reads its preferences from it.
const std::filesystem::path& ProcessDataFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        if (error) temp = "/tmp";
        std::filesystem::path own = temp / ("vorrel-" + std::to_string(getpid()));
        std::filesystem::remove_all(own, error);
        return own;
    }();
    return folder;
}

std::string DefaultDataPath(const std::string& clientName) {
    static std::atomic<int> nextClient{1};
    std::string folder = std::to_string(nextClient++) + "-";
    for (char c : clientName) folder += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return (ProcessDataFolder() / folder).string();
}

}  // namespace

Device::Device(ClientContext& ctx) : dataPath(DefaultDataPath(ctx.name)) {}

Device& Device::Current() {
    ClientContext* ctx = ClientContext::Current();
    return (ctx ? *ctx : ProcessContext()).Service<Device>();
}

int Device::AddPauseListener(std::function<void(bool)> listener, const Object* owner) {
    listeners.push_back({nextListenerId, std::move(listener), owner != nullptr, owner ? owner->Life() : nullptr});
    return nextListenerId++;
}

void Device::RemovePauseListener(int id) {
    for (auto& l : listeners)
        if (l.id == id) l.fn = nullptr;
}

void Device::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    // A listener may add or remove listeners, or pause again, while it runs: walk by index, copy
    // each call, and compact only once the outermost walk is done.
    ++notifying;
    for (size_t i = 0; i < listeners.size(); ++i) {
        // The shared life flag can still be read once the owner is gone.
        if (listeners[i].owned && !listeners[i].ownerLife->alive) listeners[i].fn = nullptr;
        if (auto fn = listeners[i].fn) fn(value);
    }
    if (--notifying == 0) std::erase_if(listeners, [](const Listener& l) { return !l.fn; });
}

}  // namespace vorrel
