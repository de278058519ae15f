// The bindings of the remappable actions as the settings keep them: the
// defaults, a rebind that takes a control another action had (the two
// swap, and only where the actions meet), reset, and damaged stored values.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/options/controls.hpp"

namespace {

// The check runs over each device and each ordered pair of different actions, but compares two
// controls only where the `meets` masks share a bit. Two actions with disjoint masks may share one
// control on purpose, as the last expectation shows.
TEST(controls, the_defaults_bind_every_action_to_a_control_and_no_two_that_meet_share_one) {
    // Nothing is written to this store, so each binding read from it is a default.
    eng::settings_store s;
    const bindings b = read_bindings(s);
    for (device d : {device::keyboard, device::pad})
        for (const action_row& r : action_rows()) {
            EXPECT_TRUE(is_control(d, b.of(r.what, d))) << r.key_setting;
            for (const action_row& o : action_rows()) {
                // `meets` is a bit mask: an action is not compared with itself, nor with one it
                // has no common bit with.
                if (o.what == r.what || !(o.meets & r.meets)) continue;
                EXPECT_NE(b.of(r.what, d), b.of(o.what, d)) << r.key_setting << " / " << o.key_setting;
            }
        }
    EXPECT_EQ(b.of(action::speed, device::keyboard), b.of(action::right, device::keyboard))
        << "the watched run's speed never meets flying: both on the right arrow";
}

TEST(controls, a_rebind_to_a_control_in_use_swaps_the_two_and_a_reset_brings_the_defaults_back) {
    eng::settings_store s;
    // rebind returns the action that lost its control, or `action::count` when no swap took place.
    EXPECT_EQ(rebind(s, action::special, device::keyboard, "P"), action::pause) << "the conflict is named";
    bindings b = read_bindings(s);
    EXPECT_EQ(b.of(action::special, device::keyboard), "P");
    EXPECT_EQ(b.of(action::pause, device::keyboard), "SPACE") << "pause took special's old key";
    EXPECT_EQ(rebind(s, action::up, device::pad, "A"), action::count) << "a free button: no swap";
    EXPECT_EQ(read_bindings(s).of(action::up, device::pad), "A");
    // Flying and watching never meet: no swap between the right arrow's two actions.
    EXPECT_EQ(rebind(s, action::speed, device::keyboard, "D"), action::count);
    // Speed already holds D here. Right takes D as well, and the result is still `action::count`,
    // because the two masks do not overlap.
    EXPECT_EQ(rebind(s, action::right, device::keyboard, "D"), action::count);
    EXPECT_EQ(read_bindings(s).of(action::speed, device::keyboard), "D");
    // A refused name gives the same return value as a free control, so only reading the binding
    // back tells the two cases apart.
    EXPECT_EQ(rebind(s, action::up, device::keyboard, "NOT A KEY"), action::count);
    EXPECT_EQ(read_bindings(s).of(action::up, device::keyboard), "UP") << "no control: nothing changes";
    reset_bindings(s);
    b = read_bindings(s);
    EXPECT_EQ(b.of(action::special, device::keyboard), "SPACE");
    EXPECT_EQ(b.of(action::pause, device::keyboard), "P");
    EXPECT_EQ(b.of(action::up, device::pad), "DPAD UP");
}

TEST(controls, a_damaged_stored_binding_logs_a_line_and_reads_as_its_default) {
    eng::settings_store s;
    eng::debug_log log;
    // Each damaged value sits under a different action, so each default and log line below has one
    // cause. The good K beside them shows that a bad entry does not reset its neighbours.
    s.set_string("key_up", "\x1b[2J");
    s.set_string("pad_pause", "");
    s.set_int("key_back", 7);  // another type altogether
    s.set_string("key_colours", "K");
    const bindings b = read_bindings(s, &log);
    EXPECT_EQ(b.of(action::up, device::keyboard), "UP");
    EXPECT_EQ(b.of(action::pause, device::pad), "START");
    EXPECT_EQ(b.of(action::back, device::keyboard), "ESCAPE");
    EXPECT_EQ(b.of(action::colours, device::keyboard), "K") << "a good one is kept";
    EXPECT_TRUE(log.contains("\"key_up\" names no control"));
    EXPECT_TRUE(log.contains("\"pad_pause\" names no control"));
    EXPECT_TRUE(log.contains("\"key_back\" names no control"));
}

TEST(controls, every_action_keeps_its_bindings_under_keys_of_its_own) {
    std::set<std::string> keys;
    for (const action_row& r : action_rows()) {
        keys.insert(std::string(r.key_setting));
        keys.insert(std::string(r.pad_setting));
    }
    // The set drops duplicates, so its size reaches two per action only when no name repeats,
    // neither between actions nor between key and pad. With a shared name, storing one binding
    // would overwrite another.
    EXPECT_EQ(keys.size(), 2 * action_count);
}

} // namespace
