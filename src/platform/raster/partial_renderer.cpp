#include "platform/raster/partial_renderer.hpp"

#include <algorithm>

namespace eng {

namespace {

// Order matters: the same commands in another order draw another picture.
std::uint64_t combine(std::uint64_t h, std::uint64_t v) {
    h = (h << 23 | h >> 41) ^ v;
    return h * 0x9e3779b97f4a7c15ull;
}

} // namespace

void partial_renderer::draw(const draw_list& list, framebuffer& fb) {
    if (!fb.valid()) return;
    if (fb.width != width_ || fb.height != height_ || fb.pixels.data() != pixels_ || list.width() != fb.width ||
        list.height() != fb.height) {
        known_ = false;
        width_ = fb.width;
        height_ = fb.height;
        cols_ = (width_ + tile_w - 1) / tile_w;
        rows_ = (height_ + tile_h - 1) / tile_h;
        hashes_.assign(static_cast<std::size_t>(cols_) * rows_, 0);
        by_row_.assign(static_cast<std::size_t>(rows_), {});
    }
    find_changed_tiles(list);
    fb.clipped = false;
    if (!known_ || changed_ * 2 > cols_ * rows_) {
        // Mostly new: one pass over everything costs less than many clipped ones.
        list.draw(fb);
        damage_.assign(1, {0, 0, width_, height_});
    } else if (changed_ > 0) {
        draw_changed_tiles(list, fb);
    }
    hashes_.swap(next_);
    pixels_ = fb.pixels.data();
    known_ = true;
}

void partial_renderer::find_changed_tiles(const draw_list& list) {
    for (auto& row : by_row_) row.clear();
    const auto entries = list.entries();
    const pixel_box whole{0, 0, width_, height_};
    // Commands over the whole picture before any other (the clear) give
    // every tile the same hash: worked out once.
    std::uint64_t start = 0x2545f4914f6cdd1dull;
    std::size_t i = 0;
    for (; i < entries.size() && entries[i].box.meet(whole) == whole; ++i) {
        start = combine(start, entries[i].hash);
        for (auto& row : by_row_) row.push_back(static_cast<std::uint32_t>(i));
    }
    next_.assign(hashes_.size(), start);
    for (; i < entries.size(); ++i) {
        const pixel_box b = entries[i].box.meet(whole);
        if (b.empty()) continue;
        const int tx0 = b.x0 / tile_w, tx1 = (b.x1 - 1) / tile_w, ty0 = b.y0 / tile_h, ty1 = (b.y1 - 1) / tile_h;
        // Neighbouring tiles often hold the same commands so far (a backdrop
        // over the clear): their next hash is the same too.
        std::uint64_t in = ~next_[static_cast<std::size_t>(ty0) * cols_ + tx0], out = 0;
        for (int ty = ty0; ty <= ty1; ++ty) {
            by_row_[static_cast<std::size_t>(ty)].push_back(static_cast<std::uint32_t>(i));
            std::uint64_t* row = &next_[static_cast<std::size_t>(ty) * cols_];
            for (int tx = tx0; tx <= tx1; ++tx) {
                if (row[tx] != in) in = row[tx], out = combine(in, entries[i].hash);
                row[tx] = out;
            }
        }
    }
    changed_ = 0;
    for (std::size_t t = 0; t < next_.size(); ++t) changed_ += next_[t] != hashes_[t];
}

// Runs of changed tiles along each row of tiles; each command of the row
// is drawn into the runs it meets, clipped to each. The runs do not
// overlap, so only the order of commands within a run matters.
void partial_renderer::draw_changed_tiles(const draw_list& list, framebuffer& fb) {
    const auto entries = list.entries();
    open_.clear();
    for (int ty = 0; ty < rows_; ++ty) {
        touched_.clear();
        runs_.clear();
        const std::size_t base = static_cast<std::size_t>(ty) * cols_;
        for (int tx = 0; tx < cols_;) {
            if (next_[base + tx] == hashes_[base + tx]) {
                ++tx;
                continue;
            }
            const int first = tx;
            while (tx < cols_ && next_[base + tx] != hashes_[base + tx]) ++tx;
            runs_.push_back({first * tile_w, ty * tile_h, std::min(tx * tile_w, width_), std::min((ty + 1) * tile_h, height_)});
        }
        if (runs_.empty()) {
            open_.clear();
            continue;
        }
        fb.clipped = true;
        for (std::uint32_t i : by_row_[static_cast<std::size_t>(ty)]) {
            const pixel_box& b = entries[i].box;
            // The first run ending right of the command's left edge, then on while they meet.
            auto run = std::partition_point(runs_.begin(), runs_.end(), [&](const pixel_box& r) { return r.x1 <= b.x0; });
            for (; run != runs_.end() && run->x0 < b.x1; ++run) {
                fb.clip = *run;
                list.draw_one(i, fb);
            }
        }
        for (const pixel_box& run : runs_) add_damage(run);
        open_.swap(touched_);
    }
    fb.clipped = false;
}

// A run right under a box of the row above with the same width makes that
// box taller, so a band of change reaches the screen as one box.
void partial_renderer::add_damage(const pixel_box& b) {
    // Damage nobody took for a long while is the whole picture.
    constexpr std::size_t most_boxes = 1 << 14;
    if (damage_.size() >= most_boxes) {
        damage_.assign(1, {0, 0, width_, height_});
        open_.clear();
        touched_.clear();
        return;
    }
    for (std::size_t i : open_) {
        pixel_box& d = damage_[i];
        if (d.x0 == b.x0 && d.x1 == b.x1 && d.y1 == b.y0) {
            d.y1 = b.y1;
            touched_.push_back(i);
            return;
        }
    }
    touched_.push_back(damage_.size());
    damage_.push_back(b);
}

} // namespace eng
