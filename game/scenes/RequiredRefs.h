#pragma once
// Scene references a component cannot work without: an empty one is a fault of the
// scene, reported when it loads instead of on the first tap.
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/Object.h"
#include "platform/Ref.h"

inline std::string MissingRefs(std::initializer_list<std::pair<const char*, const kh::Ref<kh::Object>*>> refs) {
    std::string missing;
    for (const auto& [name, ref] : refs)
        if (!*ref) missing += (missing.empty() ? "" : ", ") + std::string(name);
    return missing.empty() ? missing : "needs " + missing;
}
