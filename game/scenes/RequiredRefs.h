#pragma once
// Scene references a component cannot work without: an empty one is a fault of the
// scene, reported when it loads instead of on the first tap.
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Result.h"

namespace game {

inline kh::Status MissingRefs(std::initializer_list<std::pair<const char*, const kh::Ref<kh::Object>*>> refs) {
    std::string missing;
    for (const auto& [name, ref] : refs)
        if (!*ref) missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (missing.empty()) return {};
    return kh::Error{"", "needs " + missing};
}

}  // namespace game
