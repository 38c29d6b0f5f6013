#pragma once
// Rasterised pictures and text kept on the renderer, least recently used first out,
// so that memory follows what is on screen rather than how many pictures exist.
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

struct SDL_Texture;

namespace kh {

class TextureCache {
public:
    explicit TextureCache(std::size_t byteBudget) : budget_(byteBudget) {}
    ~TextureCache() { Clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture kept under `key` (marked as just used), or null.
    SDL_Texture* Find(const std::string& key);
    // Keeps `texture` (owned from now on; may be null to remember a failure) and
    // evicts the least recently used others until the budget holds again.
    SDL_Texture* Insert(const std::string& key, SDL_Texture* texture, std::size_t bytes);
    bool Contains(const std::string& key) const { return index_.contains(key); }
    void Clear();

    std::size_t Bytes() const { return bytes_; }
    std::size_t Size() const { return entries_.size(); }
    std::size_t Budget() const { return budget_; }
    std::size_t Evictions() const { return evictions_; }

private:
    struct Entry {
        std::string key;
        SDL_Texture* texture;
        std::size_t bytes;
    };
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::size_t evictions_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace kh
