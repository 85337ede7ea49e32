// What the game asks of the device it runs on, per client: the system language, the browser, the
// analytics service's personal-data page, application pause and resume, and the folder for files.
// Headless, so pages opened and requests made are recorded for tests and the harness to read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/object.h"

namespace vorrel {

class Device : public ContextService {
public:
    explicit Device(ClientContext& ctx);
    static Device& Current();

    /// The name of the device's language ("English", "Chinese", "ChineseTraditional", ...).
    const std::string& SystemLanguage() const { return systemLanguage; }
    void SetSystemLanguage(std::string name) { systemLanguage = std::move(name); }

    /// Opens a page in the device's browser; here the address is only recorded.
    void OpenWebPage(std::string url) { openedPages.push_back(std::move(url)); }
    const std::vector<std::string>& OpenedWebPages() const { return openedPages; }

    /// Asks the analytics service to show its page of the player's personal data.
    void RequestAnalyticsDataPage() { ++analyticsPageRequests; }
    int AnalyticsDataPageRequests() const { return analyticsPageRequests; }

    /// The folder where this client keeps its files. By default a folder of its own under the
    /// system's temporary folder, so clients and test processes never share files.
    const std::string& DataPath() const { return dataPath; }
    void SetDataPath(std::string path) { dataPath = std::move(path); }

    /// Calls `listener(paused)` whenever the application is paused or resumed; with an owner, the
    /// listener goes when the owner is destroyed. Returns an id for RemovePauseListener.
    int AddPauseListener(std::function<void(bool paused)> listener, const Object* owner = nullptr);
    void RemovePauseListener(int id);
    /// Pauses or resumes the application (the harness or a test does this); listeners hear of
    /// changes only.
    void SetPaused(bool paused);
    bool Paused() const { return paused; }

private:
    struct Listener {
        int id;
        std::function<void(bool)> fn;
        bool owned;
        std::shared_ptr<LifeFlag> ownerLife;
    };

    std::string systemLanguage = "English";
    std::vector<std::string> openedPages;
    int analyticsPageRequests = 0;
    std::string dataPath;
    bool paused = false;
    std::vector<Listener> listeners;
    int nextListenerId = 1;
    int notifying = 0;
};

}  // namespace vorrel
