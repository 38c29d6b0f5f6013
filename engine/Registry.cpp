/*
 * Looks up a component type's fields and handlers by exact name, answering null when there is
 * none.
 */
#include "platform/Registry.h"

namespace kh {

const FieldInfo* TypeInfo::Field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const HandlerInfo* TypeInfo::Handler(std::string_view n) const {
    auto it = handlers.find(n);
    return it == handlers.end() ? nullptr : &it->second;
}

}  // namespace kh
