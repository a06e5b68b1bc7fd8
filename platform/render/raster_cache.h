// The art rasters a renderer keeps between frames, shared by the cairo and browser renderers:
// which scale an art is rasterised at, and a cache of rasters within a byte budget where the
// least recently used go first.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace qv {

struct ArtDef;

// Larger images fail (cairo refuses them, some phones' canvases too); a bigger art is
// rasterised smaller and scaled up.
inline constexpr int kMaxRasterSide = 4096;
// Art is rasterised at scales rounded to this step, so the picture never depends on which
// scale was seen first; an 800-unit art is then off by at most a tenth of a pixel.
inline constexpr double kScaleStep = 1.0 / 4096;

// A device scale rounded to the step: the key a raster is kept under.
inline long quantisedScale(double scale) {
    return std::lround(scale / kScaleStep);
}

// The scale and pixel size an art of w x h units is rasterised at for the quantised
// scales qx, qy: the step's scale, smaller where a side would pass kMaxRasterSide.
struct RasterSize {
    double sx = 0, sy = 0;
    int pw = 0, ph = 0;
};
inline RasterSize rasterSize(double w, double h, long qx, long qy) {
    RasterSize r;
    r.sx = std::min(double(qx) * kScaleStep, kMaxRasterSide / std::max(1.0, w));
    r.sy = std::min(double(qy) * kScaleStep, kMaxRasterSide / std::max(1.0, h));
    r.pw = static_cast<int>(std::ceil(w * r.sx - 1e-9));
    r.ph = static_cast<int>(std::ceil(h * r.sy - 1e-9));
    return r;
}

// An art's raster at one quantised scale.
struct ArtRasterKey {
    const ArtDef* def = nullptr;
    long qx = 0, qy = 0;
    bool operator==(const ArtRasterKey&) const = default;
};
struct ArtRasterKeyHash {
    size_t operator()(const ArtRasterKey& k) const {
        size_t h = std::hash<const void*>()(k.def);
        h ^= std::hash<long>()(k.qx) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= std::hash<long>()(k.qy) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};

// Rasters by key, each with its size in bytes and the render that last used it (a serial
// that grows with each render). `Release` frees a raster's pixels the moment it leaves.
// Nothing a render in progress has used is ever dropped by the budget: a frame that needs
// more than the budget holds it for that frame.
template <class Key, class Value, class Release, class Hash = std::hash<Key>>
class RasterCache {
  public:
    struct Item {
        Key key;
        Value value;
        size_t bytes = 0;
        std::uint64_t used = 0;
    };

    explicit RasterCache(Release release = Release()) : release_(std::move(release)) {}
    ~RasterCache() { clear(); }
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // The raster kept for `key`, now the most recently used (by render `serial`); null if
    // there is none.
    Value* find(const Key& key, std::uint64_t serial) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.end(), order_, it->second);
        it->second->used = serial;
        return &it->second->value;
    }

    // Keeps a new raster for `key` (none may be kept for it yet).
    Value& add(const Key& key, Value value, size_t bytes, std::uint64_t serial) {
        order_.push_back(Item{key, std::move(value), bytes, serial});
        auto last = std::prev(order_.end());
        index_.emplace(key, last);
        bytes_ += bytes;
        return last->value;
    }

    // The least recently used raster if the render `serial` has not used it.
    const Item* oldestBefore(std::uint64_t serial) const {
        if (order_.empty() || order_.front().used >= serial) return nullptr;
        return &order_.front();
    }

    void dropOldest() {
        if (!order_.empty()) drop(order_.begin());
    }

    // Drops the least recently used rasters, never one render `serial` used, until the
    // kept bytes fit `budget`.
    void trim(size_t budget, std::uint64_t serial) {
        while (bytes_ > budget && oldestBefore(serial)) dropOldest();
    }

    // Drops every raster whose key `pred` holds for.
    template <class Pred>
    void dropIf(Pred pred) {
        for (auto it = order_.begin(); it != order_.end();) {
            auto next = std::next(it);
            if (pred(it->key)) drop(it);
            it = next;
        }
    }

    void clear() {
        while (!order_.empty()) drop(order_.begin());
    }

    size_t bytes() const { return bytes_; }
    size_t size() const { return order_.size(); }

  private:
    using Order = std::list<Item>;

    void drop(typename Order::iterator it) {
        bytes_ -= it->bytes;
        index_.erase(it->key);
        release_(it->value);
        order_.erase(it);
    }

    Release release_;
    Order order_;  // least recently used first
    std::unordered_map<Key, typename Order::iterator, Hash> index_;
    size_t bytes_ = 0;
};

}  // namespace qv
