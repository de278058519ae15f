// The clips as the synthesizer has always made them: every catalog sound is
// pinned by its length, loop start and a hash of its 16-bit samples, so a
// change in how songs are mixed or kept (blocks, slices, conversion) that
// alters a single sample shows here. An asset changed on purpose changes
// its row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/asset_files.hpp"
#include "platform/audio/sample_blocks.hpp"
#include "platform/audio/synth.hpp"

namespace {

// Renders the catalog's sounds and compares each clip's length, loop start and sample hash with
// its row in a pinned table. asset() finds the catalog entry for a row and expect_pinned() does
// the comparing, for clips made in one call by synthesize() or synthesize_song() and for clips
// built slice by slice with a sound_maker. The last two tests turn to sample_blocks, the
// block-wise sample store: how its runs break at block seams, and what stays readable once it is
// shortened or released from the front.
struct pinned_clip {
    const char* name;
    std::size_t samples, loop_start;
    std::uint64_t hash;  // FNV-1a over the samples
};

// Rows are looked up by name, so their order is free, but their number must equal the catalog's: a
// new sound needs a new row. Only "menu" has a loop start other than 0.
constexpr pinned_clip pinned[] = {
    {"tiro", 3528, 0, 0x131adbfb9131da31ull},
    {"tiroinimigo", 7056, 0, 0x43e20ebcea66fc91ull},
    {"hit", 3969, 0, 0xa1da751e9ebec47dull},
    {"explosao", 30870, 0, 0x4764b36b8e0d3693ull},
    {"explosaoboss", 114659, 0, 0x5cd20631fb2059c6ull},
    {"explosaonave", 66150, 0, 0x5120ea446d008db7ull},
    {"missel", 24255, 0, 0x22796b7ad7812356ull},
    {"especial", 57329, 0, 0xa8a47993ffd14eb2ull},
    {"v2/item", 22050, 0, 0x279db747637012b6ull},
    {"vidaextra", 33075, 0, 0x12dcdf415e56eaf7ull},
    {"v2/clique", 2646, 0, 0x8c9b027be877a4c4ull},
    {"estrela", 57329, 0, 0x289a3448dd0f1f29ull},
    {"pause", 11025, 0, 0x59e8e2ad1e6374f4ull},
    {"splash1", 26460, 0, 0x0314891840b262bdull},
    {"splash2", 24255, 0, 0x9ae4b01461a4c9baull},
    {"splash3", 13230, 0, 0xc042e34f745d91acull},
    {"splash4", 70560, 0, 0xbbc4f2a33912dc94ull},
    {"intrologo", 174435, 0, 0x935d0928ad0828d8ull},
    {"gameover", 182025, 0, 0xa624e6ffa382c318ull},
    {"menu", 2540160, 423360, 0x1d67cb1e6d8f6f63ull},
    {"v2/fundo1", 1764000, 0, 0x4200badb9d8dc5eaull},
    {"v2/fundo2", 1680000, 0, 0x3e1907667f009729ull},
    {"v2/fundo3", 1603636, 0, 0x0f5f0cfdd9836e0full},
    {"v2/fundo4", 1556471, 0, 0x8c9cce7a0e6c7b9eull},
    {"v2/fundo5", 1814400, 0, 0xdce8c52dd64d0083ull},
    {"v2/fundo6", 1739836, 0, 0x8ff9641ab19101a1ull},
    {"v2/fundo7", 1671158, 0, 0x21c25c9a8820cb6bull},
    {"v2/fundo8", 1852200, 0, 0xb534d02ccce635a6ull},
    {"boss_intro", 258909, 0, 0xac088b7465c26090ull},
    {"boss_looping", 1128960, 0, 0x246017cd74c1fe24ull},
    {"fimjogo", 1459862, 0, 0xd10fb8c7d598de08ull},
    {"gameover_music", 1114105, 0, 0x063ec2b84d325915ull},
};

// Mixes in one whole 16-bit sample per round, not one byte, so a bytewise hash of the same data
// gives other values. Both constants are part of the pinned hashes; changing either means new
// values for the whole table.
std::uint64_t hash_of(const eng::audio_clip& c) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int16_t s : c.pcm) {
        // The cast stops sign extension: a sample of -1 flips only the low 16 bits, not all 64.
        h ^= static_cast<std::uint16_t>(s);
        h *= 1099511628211ull;
    }
    return h;
}

// Linear search by exact name; null when the catalog has no such sound.
const eng::sound_asset* asset(std::string_view name) {
    for (const eng::sound_asset& a : eng::sound_catalog())
        if (a.name == name) return &a;
    return nullptr;
}

// Uses EXPECT rather than ASSERT, so a changed clip reports length, loop start and hash together,
// which tells a longer clip from one that merely sounds different.
void expect_pinned(const eng::audio_clip& c, const pinned_clip& p) {
    EXPECT_EQ(c.size(), p.samples);
    EXPECT_EQ(c.loop_start, p.loop_start);
    EXPECT_EQ(hash_of(c), p.hash) << "the samples changed";
}

TEST(pinned_clips, every_catalog_sound_is_made_sample_for_sample_as_before) {
    // With equal counts and distinct names in the table, finding every row in the catalog also
    // proves that no catalog sound is left unpinned.
    ASSERT_EQ(std::size(pinned), eng::sound_catalog().size());
    eng::debug_log log;
    for (const pinned_clip& p : pinned) {
        SCOPED_TRACE(p.name);
        const eng::sound_asset* a = asset(p.name);
        ASSERT_NE(a, nullptr);
        expect_pinned(eng::synthesize(*a, log), p);
        // A song is made a second time straight from its file, and both ways must give the same
        // row.
        if (a->format == eng::sound_format::song)
            expect_pinned(eng::synthesize_song(a->name, a->path, eng::find_asset(a->path), log), p);
    }
    // A single logged line fails the test, even when all the samples match.
    EXPECT_EQ(log.total_lines(), 0u);
}

TEST(pinned_clips, a_song_made_in_small_slices_is_the_same_as_made_at_once) {
    // Slices that end at every kind of place: inside a block of the mix, on
    // its seams, and within the conversion.
    eng::debug_log log;
    for (const char* name : {"menu", "gameover_music", "boss_intro"}) {
        SCOPED_TRACE(name);
        const pinned_clip* p = nullptr;
        for (const pinned_clip& c : pinned)
            if (std::string_view(c.name) == name) p = &c;
        ASSERT_NE(p, nullptr);
        // step() returns false while work remains, and take() is called only once it has returned
        // true. Three slices of this size come to 19 to 21 more than one block, so slice ends
        // drift across the seams instead of settling on them.
        eng::sound_maker maker(*asset(name), log);
        int steps = 0;
        while (!maker.step(eng::sample_blocks::block_size / 3 + 7)) ++steps;
        // Guards the test itself: a maker that did everything in its first step would match the
        // hash without having been sliced.
        EXPECT_GT(steps, 10);
        expect_pinned(maker.take(), *p);
    }
}

TEST(sample_blocks, runs_stop_at_block_seams_and_at_the_end) {
    constexpr std::size_t b = eng::sample_blocks::block_size;
    eng::sample_blocks s;
    s.assign_zeros(2 * b + 10);
    EXPECT_EQ(s.size(), 2 * b + 10);
    // The second argument of run() is a count, cut at the block's end or the store's end,
    // whichever comes first: 4 samples are left from b - 4, and 7 from 2b + 3 in a store of 2b +
    // 10.
    EXPECT_EQ(s.run(0, 3 * b).size(), b);
    EXPECT_EQ(s.run(b - 4, 100).size(), 4u);
    EXPECT_EQ(s.run(2 * b + 3, 100).size(), 7u);
    std::size_t seen = 0, runs = 0;
    float v = 0;
    // Here the second argument is an end, not a count. The range splits into 5 samples, a full
    // block and 10 samples: three runs, b + 15 in all.
    s.for_each_run(b - 5, 2 * b + 10, [&](std::span<float> r) {
        for (float& x : r) x = v++;
        seen += r.size();
        ++runs;
    });
    EXPECT_EQ(seen, b + 15);
    EXPECT_EQ(runs, 3u);
    EXPECT_EQ(s[b - 5], 0.0f);
    EXPECT_EQ(s[b], 5.0f);  // counting on across the seam
    EXPECT_EQ(s[2 * b + 9], static_cast<float>(b + 14));
    // Samples before the range keep their zero.
    EXPECT_EQ(s[0], 0.0f);
    const std::vector<float> whole = s.to_vector();
    ASSERT_EQ(whole.size(), s.size());
    EXPECT_EQ(whole[b], 5.0f);
}

TEST(sample_blocks, shortening_and_releasing_keep_the_samples_still_to_be_read) {
    constexpr std::size_t b = eng::sample_blocks::block_size;
    eng::sample_blocks s;
    s.assign_zeros(3 * b);
    s[2 * b + 1] = 0.5f;
    s.shorten(2 * b + 2);
    EXPECT_EQ(s.size(), 2 * b + 2);
    EXPECT_EQ(s[2 * b + 1], 0.5f);
    s.shorten(5 * b);  // never longer
    EXPECT_EQ(s.size(), 2 * b + 2);
    s.release_before(2 * b + 1);  // the first two blocks go
    EXPECT_EQ(s[2 * b + 1], 0.5f);
    // Releasing works in whole blocks and does not renumber: sample 2b shares a block with 2b + 1,
    // so it can still be read, at its old index.
    EXPECT_EQ(s.run(2 * b, 10).size(), 2u);
    s.clear();
    EXPECT_EQ(s.size(), 0u);
}

} // namespace
