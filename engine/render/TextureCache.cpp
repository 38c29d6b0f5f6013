/*
 * Keeps textures in a list ordered by last use, with an index from key to list node. Find splices
 * its node to the front, which leaves the stored iterators valid; Insert replaces what the key
 * held, then evicts from the back until the bytes fit the budget.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>

namespace kh {

SDL_Texture* TextureCache::Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    // A remembered failure also comes back as null; Contains tells it from a missing key.
    return it->second->texture;
}

SDL_Texture* TextureCache::Insert(const std::string& key, SDL_Texture* texture, std::size_t bytes) {
    if (auto it = index_.find(key); it != index_.end()) {
        bytes_ -= it->second->bytes;
        if (it->second->texture) SDL_DestroyTexture(it->second->texture);
        entries_.erase(it->second);
        index_.erase(it);
    }
    entries_.push_front(Entry{key, texture, bytes});
    index_[key] = entries_.begin();
    bytes_ += bytes;
    // The newest entry stays even when it alone is over the budget: it is about to be drawn.
    while (bytes_ > budget_ && entries_.size() > 1) {
        Entry& old = entries_.back();
        bytes_ -= old.bytes;
        if (old.texture) SDL_DestroyTexture(old.texture);
        // `old` refers into the list, so its key is used before pop_back frees the node.
        index_.erase(old.key);
        entries_.pop_back();
        ++evictions_;
    }
    return texture;
}

void TextureCache::Clear() {
    for (auto& e : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

}  // namespace kh
