// Scripted input files of the headless runner.
#include <gtest/gtest.h>

#include "platform/input_script.hpp"

namespace {

using eng::input_event;

// Ten lines go in and eight events come out, since the comment and the blank line make none. "2
// release" is written first but ends up at index 3, so the events are sorted by time, not left in
// file order.
TEST(input_script, reads_every_kind_of_event_in_time_order) {
    auto s = eng::parse_input_script(
        "# a comment\n"
        "2 release\n"
        "0.5 touch -3.5 1\r\n"
        "\n"
        "1 key escape down\n"
        "1 key left up\n"
        "3 press btn pause\n"
        "4 text Ace Pilot\n"
        "5 focus off\n"
        "6 focus on\n");
    // These two checks are ASSERTs because the indexing below would run past the end if the parse
    // had failed or come up short.
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.events.size(), 8u);
    EXPECT_EQ(s.events[0].event.type, input_event::kind::touch_down);
    EXPECT_TRUE(s.events[0].world_point);
    EXPECT_FLOAT_EQ(s.events[0].event.position.x, -3.5f);
    EXPECT_EQ(s.events[1].event.type, input_event::kind::key_down);
    EXPECT_EQ(s.events[1].event.k, eng::key::escape);
    EXPECT_EQ(s.events[2].event.type, input_event::kind::key_up) << "ties keep file order";
    EXPECT_EQ(s.events[3].event.type, input_event::kind::touch_up);
    EXPECT_EQ(s.events[4].event.text, "btn pause");
    EXPECT_EQ(s.events[5].event.text, "Ace Pilot");
    EXPECT_EQ(s.events[6].event.type, input_event::kind::focus);
    EXPECT_FALSE(s.events[6].event.on);
    EXPECT_EQ(s.events[7].event.type, input_event::kind::focus);
    EXPECT_TRUE(s.events[7].event.on);
}

// The finger number is an optional last word for touch, release and cancel, and is 0 when left
// out.
TEST(input_script, fingers_are_named_for_several_at_once) {
    auto s = eng::parse_input_script(
        "0 touch 1 2\n"
        "0 touch 3 4 1\n"
        "1 release 1\n"
        "1 cancel\n"
        "2 touch 0 0 9\n"
        "2 release\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.events.size(), 6u);
    // The last row shows that a bare release means finger 0, not the finger put down last: finger
    // 9 went down just before it.
    const struct { input_event::kind kind; int finger; } want[] = {
        {input_event::kind::touch_down, 0}, {input_event::kind::touch_down, 1}, {input_event::kind::touch_up, 1},
        {input_event::kind::touch_cancel, 0}, {input_event::kind::touch_down, 9}, {input_event::kind::touch_up, 0},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s.events[i].event.type, want[i].kind) << i;
        EXPECT_EQ(s.events[i].event.finger, want[i].finger) << i;
    }
    // A finger lifts where it was last put, so a scripted tap presses.
    EXPECT_TRUE(s.events[2].world_point);
    // Finger 1 went down at (3, 4), so its release reports x = 3; finger 0 went down at (1, 2), so
    // its cancel reports y = 2.
    EXPECT_FLOAT_EQ(s.events[2].event.position.x, 3);
    EXPECT_FLOAT_EQ(s.events[3].event.position.y, 2);
}

TEST(input_script, a_malformed_line_is_an_error_naming_it) {
    const struct { const char* text; const char* starts; } cases[] = {
        {"x touch 1 2", "line 1:"},
        {"1 touch 1", "line 1:"},
        {"1 touch 1 2\n2 jump", "line 2:"},
        {"1 key nosuch down", "line 1:"},
        {"1 key escape sideways", "line 1:"},
        {"-1 release", "line 1:"},
        {"1 press", "line 1:"},
        {"\n\n1 release now", "line 3:"},
        {"1 touch nan 2", "line 1:"},
        {"1 touch 1e300 2", "line 1:"},  // no float holds it
        {"1 touch 0 -1e7", "line 1:"},
        {"1 touch 1 2 10", "line 1:"},
        {"1 touch 1 2 1.5", "line 1:"},
        {"1 touch 1 2 -1", "line 1:"},
        {"1 touch 1 2 3 4", "line 1:"},
        {"1 release x", "line 1:"},
        {"1 cancel 1 2", "line 1:"},
        {"1 focus", "line 1:"},
        {"1 focus away", "line 1:"},
        {"1 focus off now", "line 1:"},
    };
    for (const auto& c : cases) {
        auto s = eng::parse_input_script(c.text);
        // rfind from position 0 can match only at the very start, so 0 means the error begins with
        // the prefix.
        EXPECT_EQ(s.error.rfind(c.starts, 0), 0u) << c.text << " -> " << s.error;
        // One bad line discards the whole script: in the "2 jump" case the valid touch before it
        // is dropped too.
        EXPECT_TRUE(s.events.empty());
    }
}

TEST(input_script, press_and_text_take_exactly_what_follows_their_word) {
    // Looking for the argument's text in the whole line would stop too early, at the time in "1
    // press 1" or inside the word in "0.5 press p". Blanks before the argument are skipped, but
    // those inside it are kept, as in "two  spaces".
    const struct { const char* line; const char* name; } cases[] = {
        {"1 press 1", "1"},                   // the same text as the time
        {"0.5 press p", "p"},                 // a letter of the word itself
        {"2 press ress", "ress"},
        {"3   press \t ad close", "ad close"},
        {"4 text text", "text"},
        {"5 text t", "t"},
        {"6 text  two  spaces", "two  spaces"},
    };
    for (const auto& c : cases) {
        auto s = eng::parse_input_script(c.line);
        ASSERT_EQ(s.error, "") << c.line;
        ASSERT_EQ(s.events.size(), 1u) << c.line;
        EXPECT_EQ(s.events[0].event.text, c.name) << c.line;
    }
}

} // namespace
