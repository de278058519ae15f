/*
 * Shows the bindings a few rows at a time and changes them through the run's shared capture.
 * choose marks a row as waiting and raises capture.waiting; a later update finds a name in
 * capture.control, ends the wait and hands the name to rebind. show reads the store again every
 * frame, so a swap or a reset appears without being passed on.
 */
#include "game/options/controls_page.hpp"

#include "game/core/run_state.hpp"

namespace {

void say(eng::ref<eng::ui_text>& t, std::string text) {
    if (eng::ui_text* u = t.get()) u->text = std::move(text);
}

} // namespace

void controls_page::visit_refs(eng::ref_visitor& v) {
    for (std::size_t i = 0; i < rows; ++i) v(lines[i], captions[i], keys[i], pads[i]);
    v(message);
}

void controls_page::on_enable() {
    read_bindings(w().store, &w().log);  // what is damaged is said, and shows as its default
    swapped_ = action::count;
    say(message, "");
    show();
}

void controls_page::give_up() {
    waiting_ = -1;
    control_capture& c = run_of(w()).capture;
    c.waiting = false;
    c.control.clear();
}

void controls_page::choose(int row, device d) {
    if (row < 0 || row >= rows || first_ + row >= static_cast<int>(action_count)) return;
    // Compared before give_up, which sets waiting_ back to -1.
    const bool again = waiting_ == row && device_ == d;
    give_up();
    swapped_ = action::count;
    if (again) {
        say(message, "");
        return;
    }
    waiting_ = row;
    device_ = d;
    control_capture& c = run_of(w()).capture;
    c.waiting = true;
    c.pad = d == device::pad;
    say(message, (d == device::pad ? press_pad : press_key) + names[static_cast<std::size_t>(action_at(row))]);
}

void controls_page::turn(int step) {
    give_up();
    const int pages = static_cast<int>((action_count + rows - 1) / rows);
    // Wraps both ways: with nine actions there are 3 pages, and a step of -1 from page 0 gives (-1
    // + 3) % 3 = 2, so first_ becomes 6.
    first_ = ((first_ / rows + step) % pages + pages) % pages * rows;
    say(message, "");
    show();
}

void controls_page::reset() {
    give_up();
    reset_bindings(w().store);
    swapped_ = action::count;
    say(message, defaults_back);
}

void controls_page::update() {
    control_capture& c = run_of(w()).capture;
    if (waiting_ >= 0 && !c.control.empty()) {
        const action a = action_at(waiting_);
        // Copied, as is the action above, because give_up clears the capture and the waiting row.
        const std::string got = c.control;
        give_up();
        swapped_ = rebind(w().store, a, device_, got);
        say(message, swapped_ == action::count ? "" : swapped + names[static_cast<std::size_t>(swapped_)]);
    }
    show();
}

void controls_page::show() {
    const bindings b = read_bindings(w().store);
    for (int i = 0; i < rows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        // False for rows past the last action, which are hidden and keep their old texts.
        const bool there = first_ + i < static_cast<int>(action_count);
        const action a = there ? action_at(i) : action::count;
        if (eng::scene_object* line = lines[r].get()) line->set_active(there);
        if (!there) continue;
        say(captions[r], names[static_cast<std::size_t>(a)]);
        // With no swap to report, swapped_ is action::count, which matches no row.
        if (eng::ui_text* t = captions[r].get()) t->tint = a == swapped_ ? ink_warning : ink;
        say(keys[r], waiting_ == i && device_ == device::keyboard ? waiting_mark : b.of(a, device::keyboard));
        say(pads[r], waiting_ == i && device_ == device::pad ? waiting_mark : b.of(a, device::pad));
    }
}
