// An event object that carries named parameters of any type, for listeners of Callback<CEvent>.
#pragma once

#include <any>
#include <map>
#include <string>

#include "game/common/game_event.h"

namespace Kavolune::Client::Game::Common {

class CEvent {
public:
    CEvent() = default;
    explicit CEvent(EGameEvent id) : eventId(id) {}

    EGameEvent GetEventId() const { return eventId; }
    /// Adds the parameter, or replaces the value of one with the same name.
    void AddParam(const std::string& name, std::any value) { paramList[name] = std::move(value); }
    /// The value, or an empty value when there is no parameter of that name.
    std::any GetParam(const std::string& name) const {
        auto it = paramList.find(name);
        return it == paramList.end() ? std::any() : it->second;
    }
    bool HasParam(const std::string& name) const { return paramList.contains(name); }
    int GetParamCount() const { return static_cast<int>(paramList.size()); }
    std::map<std::string, std::any>& GetParamList() { return paramList; }

private:
    EGameEvent eventId = static_cast<EGameEvent>(0);
    std::map<std::string, std::any> paramList;
};

}  // namespace Kavolune::Client::Game::Common
