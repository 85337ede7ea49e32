/*
 * Turns a type's mangled name into readable text, or returns it raw when demangling fails.
 */
#include "game/common/delegate.h"

#include <cstdlib>
#include <cxxabi.h>

namespace Kavolune::Client::Game::Common {

std::string ReadableTypeName(const std::type_info& type) {
    // Demangling would give the long basic_string template name.
    if (type == typeid(std::string)) return "string";
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace Kavolune::Client::Game::Common
