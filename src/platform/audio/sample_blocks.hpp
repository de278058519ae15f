#pragma once
// Float samples kept in fixed-size blocks instead of one array: a song is
// mixed in floats (four bytes a sample) before it is kept in 16 bits (two),
// and blocks let the conversion free the floats as it goes, so the two never
// sit in memory whole at the same time.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace eng {

class sample_blocks {
public:
    static constexpr std::size_t block_shift = 16;
    static constexpr std::size_t block_size = std::size_t{1} << block_shift;  // about 1.5 s

    // n samples of silence.
    void assign_zeros(std::size_t n) {
        blocks_.clear();
        size_ = n;
        for (std::size_t at = 0; at < n; at += block_size)
            blocks_.push_back(std::make_unique<float[]>(block_size));  // value-initialised: zeros
    }
    std::size_t size() const { return size_; }

    float& operator[](std::size_t i) { return blocks_[i >> block_shift][i & (block_size - 1)]; }
    float operator[](std::size_t i) const { return blocks_[i >> block_shift][i & (block_size - 1)]; }

    // The samples from i on that lie in one block, at most n of them.
    std::span<float> run(std::size_t i, std::size_t n) {
        const std::size_t in_block = i & (block_size - 1);
        const std::size_t len = std::min({n, block_size - in_block, size_ - i});
        return {blocks_[i >> block_shift].get() + in_block, len};
    }
    std::span<const float> run(std::size_t i, std::size_t n) const {
        const std::size_t in_block = i & (block_size - 1);
        const std::size_t len = std::min({n, block_size - in_block, size_ - i});
        return {blocks_[i >> block_shift].get() + in_block, len};
    }

    // Calls f on each run of [from, to), in order.
    template <class F>
    void for_each_run(std::size_t from, std::size_t to, F&& f) {
        while (from < to) {
            std::span<float> r = run(from, to - from);
            f(r);
            from += r.size();
        }
    }

    // Keeps the first n samples and frees the blocks past them.
    void shorten(std::size_t n) {
        if (n >= size_) return;
        size_ = n;
        blocks_.resize((n + block_size - 1) >> block_shift);
    }
    // Frees the blocks wholly before sample i (their samples are no longer read).
    void release_before(std::size_t i) {
        for (std::size_t b = 0; b < (i >> block_shift) && b < blocks_.size(); ++b) blocks_[b].reset();
    }
    void clear() {
        blocks_.clear();
        size_ = 0;
    }

    std::vector<float> to_vector() const {
        std::vector<float> out;
        out.reserve(size_);
        for (std::size_t at = 0; at < size_;) {
            std::span<const float> r = run(at, size_ - at);
            out.insert(out.end(), r.begin(), r.end());
            at += r.size();
        }
        return out;
    }

private:
    std::vector<std::unique_ptr<float[]>> blocks_;
    std::size_t size_ = 0;
};

} // namespace eng
