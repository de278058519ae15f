// Objects, handles, templates and spawning, destroying, finding, scenes.
#include <algorithm>
#include <string>
#include <vector>

#include "engine_test_fixture.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio_source.hpp"

namespace {

using eng_test::engine_test;
using eng_test::trace_t;
using eng_test::tracer;

// Runs small scenes through an engine world and checks when objects wake, start, disappear and
// stop being found. Traced objects append their callback names to one shared trace; a test calls
// take() to read what has gathered and begin afresh, so a take() before the step under test drops
// the setup's entries. Removal waits for the end of a frame, so a plain reference is good only
// until the frames() after destroy, and later checks go through handles or a new find. The
// spawning tests share one ship template, and the scene tests start from a scene already loaded
// and one frame old.
class objects : public engine_test {};

// Plain fields and handles, as a game class holds them.
struct holder final : eng::behaviour_of<holder> {
    // The defaults differ from what make_ship sets (3 against 7, "plain" against "fighter"), so a
    // copy that was merely default-built would show up in the checks.
    int hp = 3;
    std::string kind = "plain";
    eng::object_ref self_obj;
    eng::object_ref inside;
    eng::object_ref outside;
    eng::ref<tracer> inside_part;
    std::vector<eng::object_ref> list;
    // Hands over every handle in the class, the vector included, so that a spawn can turn those
    // pointing inside the copied tree towards the copy. A handle field added to this class belongs
    // in the list too; hp and kind are plain values and need no visit.
    void visit_refs(eng::ref_visitor& v) override { v(self_obj, inside, outside, inside_part, list); }
};

// Matches whole entries, so "b.on_destroy" does not count "ab.on_destroy". The cast is there
// because std::count gives a signed number and the tests compare with unsigned ones such as 1u.
std::size_t count(const trace_t& t, const std::string& e) {
    return static_cast<std::size_t>(std::count(t.begin(), t.end(), e));
}

// ---- destroy -----------------------------------------------------------------------

TEST_F(objects, destroy_happens_at_the_end_of_the_frame) {
    tracer& a = *traced("a").get<tracer>();
    eng::scene_object& b = traced("b");
    frames(1);
    take();
    // Starts as true so that the check below also fails if the update hook never ran.
    bool seen_after_destroy = true;
    a.when("update", [&](tracer&) {
        w.destroy(b);
        seen_after_destroy = w.find("b") != nullptr;
    });
    // With a fixed step of a whole second this one short frame should not reach a fixed update,
    // which would otherwise add entries to the exact trace expected below.
    w.time.fixed_delta = 1;
    w.run_frame(frame_dt);
    EXPECT_FALSE(seen_after_destroy) << "find skips an object queued for destroy";
    EXPECT_EQ(take(), (trace_t{"a.update", "b.update", "b.on_disable", "b.on_destroy"}))
        << "still updated in the frame it was destroyed in";
    // The hook holds b by reference, and b is gone by now; left in place, it would call destroy on
    // a dead object in the next frame.
    a.hooks.clear();
    frames(1);
    EXPECT_EQ(take(), (trace_t{"a.update"}));
    EXPECT_EQ(w.object_count(), 1u);
}

// Queues p twice and c once on its own, though c also goes as p's child. The expected trace has
// one on_disable and one on_destroy for each object, deepest first: g, then c, then p.
TEST_F(objects, destroying_a_parent_takes_its_children_first_and_only_once) {
    eng::scene_object& p = traced("p");
    eng::scene_object& c = traced("c", &p);
    traced("g", &c);
    eng::object_ref hc = c.handle();
    take();
    w.destroy(p);
    w.destroy(p);
    w.destroy(c);
    frames(1);
    // The objects still run through the frame before they are removed, so the per-frame entries
    // are taken out and only the order of the teardown is compared.
    trace_t t = without(without(without(take(), "update"), "start"), "fixed_update");
    EXPECT_EQ(t, (trace_t{"g.on_disable", "g.on_destroy", "c.on_disable", "c.on_destroy", "p.on_disable",
                          "p.on_destroy"}));
    EXPECT_EQ(hc.get(), nullptr);
    EXPECT_EQ(w.object_count(), 0u);
}

// Going inactive has already called on_disable, and the take() after it drops that entry. A second
// on_disable at destroy would break the pairing with on_enable.
TEST_F(objects, destroy_of_an_inactive_object_calls_on_destroy_but_not_on_disable) {
    eng::scene_object& a = traced("a");
    a.set_active(false);
    take();
    w.destroy(a);
    frames(1);
    EXPECT_EQ(take(), (trace_t{"a.on_destroy"}));
}

// The delay of 0.5 is used up only by frames that move game time: three of 0.1 make 0.3, twenty
// paused ones add nothing, one more makes 0.4 and the last two reach 0.6. No check sits on exactly
// 0.5, where float rounding could tip it either way.
TEST_F(objects, destroy_with_a_delay_counts_game_time) {
    eng::scene_object& a = traced("a");
    eng::object_ref h = a.handle();
    w.destroy(a, 0.5f);
    frames(3, 0.1f);
    EXPECT_NE(h.get(), nullptr);
    EXPECT_NE(w.find("a"), nullptr) << "a delayed destroy is not queued yet";
    w.time.time_scale = 0;
    frames(20, 0.1f);
    EXPECT_NE(h.get(), nullptr) << "paused time holds the delay";
    w.time.time_scale = 1;
    frames(1, 0.1f);
    EXPECT_NE(h.get(), nullptr);
    frames(2, 0.1f);
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(count(take(), "a.on_destroy"), 1u);
}

// Removal at the end of the frame has to cope with its own queue and object list growing while it
// runs: b, queued from a's on_destroy, goes in the same pass, while the newly made heir stays and
// starts once in the following frame.
TEST_F(objects, on_destroy_may_destroy_and_create_other_objects) {
    tracer& a = *traced("a").get<tracer>();
    eng::scene_object& b = traced("b");
    eng::object_ref hb = b.handle();
    a.when("on_destroy", [&](tracer&) {
        // The handle is asked first because b could already be gone by the time this hook runs.
        if (eng::scene_object* o = hb.get()) w.destroy(*o);
        traced("heir");
    });
    w.destroy(*a.object().handle().get());
    frames(1);
    EXPECT_EQ(hb.get(), nullptr) << "destroyed in the same end of frame";
    ASSERT_NE(w.find("heir"), nullptr);
    frames(1);
    trace_t t = take();
    EXPECT_EQ(count(t, "heir.start"), 1u);
    EXPECT_EQ(count(t, "b.on_destroy"), 1u);
}

// ---- handles ----------------------------------------------------------------------

TEST_F(objects, handles_to_a_destroyed_object_read_as_gone_even_when_its_slot_is_reused) {
    eng::scene_object& a = traced("a");
    eng::object_ref h = a.handle();
    eng::ref<tracer> part = a.get_ref<tracer>();
    ASSERT_EQ(part.get(), a.get<tracer>());
    // The id is copied out now because a itself may not be touched after the frame that removes
    // it.
    eng::object_id old = a.id();
    w.destroy(a);
    frames(1);
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_FALSE(h);
    EXPECT_EQ(part.get(), nullptr);
    EXPECT_EQ(w.get(old), nullptr);

    eng::scene_object& b = traced("b");
    // If b landed in another slot, the old handles would read as gone anyway and the checks after
    // this would prove nothing about reuse.
    ASSERT_EQ(b.id().index, old.index) << "the test needs the slot to be reused";
    EXPECT_EQ(h.get(), nullptr) << "a reused slot must not revive an old handle";
    EXPECT_EQ(part.get(), nullptr);
    EXPECT_EQ(b.handle().get(), &b);
    EXPECT_EQ(b.get_ref<tracer>().get(), b.get<tracer>());
}

TEST_F(objects, a_component_handle_reads_only_its_own_component) {
    eng::scene_object& a = w.create("a");
    // Taken before the object has a tracer, so there is no component to point at and the handle
    // reads as null instead of failing.
    eng::ref<tracer> none = a.get_ref<tracer>();
    EXPECT_EQ(none.get(), nullptr);
    trace_on(a, "a");
    eng::ref<tracer> r = a.get_ref<tracer>();
    EXPECT_EQ(r.get(), a.get<tracer>());
    EXPECT_EQ(r.object(), &a);
    EXPECT_EQ(a.handle().get(), &a);
}

// ---- finding ----------------------------------------------------------------------

TEST_F(objects, finding_sees_active_objects_only) {
    eng::scene_object& p = w.create("p");
    eng::scene_object& c = w.create("c", &p);
    c.tag = "enemy";
    eng::scene_object& e1 = w.create("e1");
    e1.tag = "enemy";
    eng::scene_object& e2 = w.create("e2");
    e2.tag = "enemy";
    eng::scene_object& t = w.create_template("tmpl");
    t.tag = "enemy";
    EXPECT_EQ(w.find("c"), &c);
    // The three are c, e1 and e2; the template carries the same tag but is left out.
    EXPECT_EQ(w.find_all_with_tag("enemy").size(), 3u) << "templates are never found";
    EXPECT_EQ(w.find("tmpl"), nullptr);

    p.set_active(false);
    EXPECT_FALSE(c.active_in_hierarchy());
    EXPECT_EQ(w.find("c"), nullptr) << "a child of an inactive parent is inactive";
    e1.set_active(false);
    EXPECT_EQ(w.find_with_tag("enemy"), &e2);
    EXPECT_EQ(w.find_all_with_tag("enemy"), (std::vector<eng::scene_object*>{&e2}));
    // No frame runs after this, so e2 still exists in memory; the finds below skip it only because
    // it is queued.
    w.destroy(e2);
    EXPECT_EQ(w.find_with_tag("enemy"), nullptr);
    EXPECT_TRUE(w.find_all_with_tag("enemy").empty());
    p.set_active(true);
    EXPECT_EQ(w.find_with_tag("enemy"), &c);
    EXPECT_EQ(w.find("nobody"), nullptr);
}

TEST_F(objects, a_parent_loop_is_refused_with_a_log_line) {
    eng::scene_object& a = w.create("a");
    eng::scene_object& b = w.create("b", &a);
    eng::scene_object& c = w.create("c", &b);
    // c is already below a through b, so this would close the ring a, b, c, and the next line
    // would make a its own parent. Either would leave a walk up the parents without an end, so the
    // tree must stay as it was.
    a.set_parent(&c);
    a.set_parent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(c.parent(), &b);
    EXPECT_TRUE(w.log.contains("set_parent"));
    EXPECT_TRUE(c.active_in_hierarchy());
    c.set_parent(&a);  // moving up the tree is fine
    EXPECT_EQ(c.parent(), &a);
    EXPECT_EQ(b.child_count(), 0);
}

// Whether an object is active in its tree is kept as flags and parents
// change: every way of changing them keeps it true to the flags.
bool tree_says(const eng::scene_object& o) {
    // Works the answer out afresh from each object's own flag up to the root, as a yardstick for
    // the value the engine keeps. It ends only because parent loops are refused.
    for (const eng::scene_object* p = &o; p; p = p->parent())
        if (!p->active_self()) return false;
    return true;
}

TEST_F(objects, activity_in_the_tree_follows_every_change_of_flags_and_parents) {
    eng::scene_object& a = w.create("a");
    eng::scene_object& b = w.create("b", &a);
    eng::scene_object& c = w.create("c", &b);
    eng::scene_object& d = w.create("d");
    std::vector<eng::scene_object*> all{&a, &b, &c, &d};
    // Compares all the objects after each step, not just the one changed, since a flag or parent
    // change has to reach everything below it and nothing beside it.
    auto agree = [&](const char* step) {
        for (const eng::scene_object* o : all)
            EXPECT_EQ(o->active_in_hierarchy(), tree_says(*o)) << step << ": " << o->name;
    };
    agree("made");
    a.set_active(false);
    agree("root off");
    // b is switched off while its parent is already off, so nothing visible changes yet. When a
    // comes back on, b and c must stay inactive because of b's own flag.
    b.set_active(false);
    a.set_active(true);
    agree("middle off, root on");
    c.set_parent(&d);
    agree("moved out from under the inactive one");
    d.set_active(false);
    // c is inactive before and after this move, but for a different reason: first d, now b.
    // Switching b on must therefore wake c even though d is still off.
    c.set_parent(&b);
    agree("moved from one inactive parent to another");
    b.set_active(true);
    agree("middle on");
    EXPECT_TRUE(c.active_in_hierarchy());
    eng::scene_object& e = w.create("e", &d);  // made under an inactive parent
    all.push_back(&e);
    agree("made under an inactive parent");
    d.set_active(true);
    agree("all on");
}

// Only part has its own flag off. In the copy the root is active, part is not, and tip is held
// inactive by part although its own flag is on, so switching part on is enough to bring tip back.
TEST_F(objects, a_copy_is_active_in_its_tree_as_its_own_flags_say) {
    eng::scene_object& t = w.create_template("t");
    eng::scene_object& part = w.create("part", &t);
    w.create("tip", &part);
    part.set_active(false);
    eng::scene_object* copy = w.spawn(t);
    ASSERT_NE(copy, nullptr);
    eng::scene_object* part_copy = copy->find_child("part");
    ASSERT_NE(part_copy, nullptr);
    eng::scene_object* tip_copy = part_copy->find_child("tip");
    EXPECT_TRUE(copy->active_in_hierarchy());
    EXPECT_FALSE(part_copy->active_in_hierarchy());
    EXPECT_FALSE(tip_copy->active_in_hierarchy());
    part_copy->set_active(true);
    EXPECT_TRUE(tip_copy->active_in_hierarchy());
}

// Makes a child under its own object as it goes, which then outlives it.
struct leaves_an_heir final : eng::behaviour_of<leaves_an_heir> {
    // The child is made while its parent is already being torn down, so it must neither go with
    // the parent nor keep pointing at it.
    void on_destroy() override { w().create("heir", &object()); }
};

TEST_F(objects, a_child_made_as_its_parent_goes_lives_on_as_a_root) {
    eng::scene_object& p = w.create("p");
    p.add<leaves_an_heir>();
    frames(1);
    // Makes the heir be born under an inactive parent. Once that parent is gone the heir is a root
    // with its own flag on, so its activity has to be worked out again and not kept from birth.
    p.set_active(false);
    w.destroy(p);
    frames(1);
    eng::scene_object* heir = w.find_even_inactive("heir");
    ASSERT_NE(heir, nullptr);
    EXPECT_EQ(heir->parent(), nullptr);
    EXPECT_TRUE(heir->active_in_hierarchy()) << "its parent, inactive, is gone";
    EXPECT_EQ(w.find("heir"), heir);
}

TEST_F(objects, finding_by_many_tags_is_one_pass_in_creation_order) {
    eng::scene_object& a = w.create("a");
    a.tag = "shot";
    eng::scene_object& b = w.create("b");
    b.tag = "enemy";
    eng::scene_object& c = w.create("c");
    c.tag = "enemz";  // same length, one letter off
    eng::scene_object& d = w.create("d", &a);
    d.tag = "enemy";
    eng::scene_object& e = w.create("e");
    e.tag = "item";
    e.set_active(false);
    constexpr std::string_view tags[] = {"enemy", "shot", "item"};
    // The order is that of creation and not of the tag list: a comes first although "shot" is the
    // second tag asked for. The item is skipped as inactive, and d later drops out together with
    // its parent a.
    EXPECT_EQ(w.find_all_with_tags(tags), (std::vector<eng::scene_object*>{&a, &b, &d}));
    a.set_active(false);
    EXPECT_EQ(w.find_all_with_tags(tags), (std::vector<eng::scene_object*>{&b}));
    EXPECT_TRUE(w.find_all_with_tags({}).empty());
}

TEST_F(objects, a_tag_set_later_is_found_under_the_new_tag_in_creation_order) {
    eng::scene_object& a = w.create("a");
    eng::scene_object& b = w.create("b");
    b.tag = "enemy";
    eng::scene_object& c = w.create("c");
    c.tag = "enemy";
    // Giving an object a new tag must put it where its age says, not at the end: a was tagged last
    // but is found first.
    a.tag = "enemy";  // the oldest, tagged last
    EXPECT_EQ(w.find_all_with_tag("enemy"), (std::vector<eng::scene_object*>{&a, &b, &c}));
    b.tag = "shot";
    EXPECT_EQ(w.find_all_with_tag("enemy"), (std::vector<eng::scene_object*>{&a, &c}));
    EXPECT_EQ(w.find_with_tag("shot"), &b);
    c.tag = eng::untagged;
    EXPECT_EQ(w.find_all_with_tag("enemy"), (std::vector<eng::scene_object*>{&a}));
    EXPECT_EQ(w.find_all_with_tag(eng::untagged), (std::vector<eng::scene_object*>{&c}));
    // The repeated "shot" must not return b twice.
    constexpr std::string_view both[] = {"shot", "enemy", "shot"};
    EXPECT_EQ(w.find_all_with_tags(both), (std::vector<eng::scene_object*>{&a, &b})) << "each once";
    w.destroy(a);
    frames(1);
    eng::scene_object& d = w.create("d");  // may take a's slot
    // Whether or not d sits in a's old slot, the search must return d alone, with no entry left
    // over from the destroyed a.
    d.tag = "enemy";
    EXPECT_EQ(w.find_all_with_tag("enemy"), (std::vector<eng::scene_object*>{&d}));
    eng::object_tag kept = d.tag;  // a copy is text only: setting it tells nobody
    kept = "shot";
    EXPECT_EQ(w.find_with_tag("enemy"), &d);
    EXPECT_EQ(d.tag, "enemy");
}

// ---- templates and spawn ---------------------------------------------------------

// A ship template: root with a holder, a gun child with a tracer, and a
// muzzle under the gun; one live object outside it.
struct ship_template {
    // Plain pointers, good for as long as the test does not destroy the objects. The target is the
    // only one of the four that is live; the others belong to the template.
    eng::scene_object* root;
    eng::scene_object* gun;
    eng::scene_object* muzzle;
    eng::scene_object* target;
};

// Gives the tests one template whose handles cover each case a copy must settle: to itself, to a
// part, to a component of a part, to an object outside, and a list mixing inside and outside.
class spawning : public engine_test {
protected:
    ship_template make_ship() {
        ship_template s{};
        s.target = &w.create("target");
        s.root = &w.create_template("ship");
        s.root->tag = "player";
        s.root->layer = 5;
        s.root->local_scale = {2, 2, 1};
        // A child made under a template becomes part of the template too, so gun and muzzle are
        // neither found nor counted as live objects.
        s.gun = &w.create("gun", s.root);
        s.gun->local_position = {1, 0, 0};
        s.muzzle = &w.create("muzzle", s.gun);
        trace_on(*s.root, "ship");
        trace_on(*s.gun, "gun");
        holder& h = s.root->add<holder>();
        h.hp = 7;
        h.kind = "fighter";
        // The handles can be set only now that the whole tree exists. A copy must redirect
        // self_obj, inside, inside_part and the first list entry, and leave outside and the second
        // entry on the target.
        h.self_obj = s.root->handle();
        h.inside = s.muzzle->handle();
        h.outside = s.target->handle();
        h.inside_part = s.gun->get_ref<tracer>();
        h.list = {s.gun->handle(), s.target->handle()};
        return s;
    }
};

// Three frames pass without a single callback, not even awake, though root and gun both carry
// tracers. The object count of 1 is the target alone.
TEST_F(spawning, a_template_and_its_parts_are_inert) {
    ship_template s = make_ship();
    frames(3);
    EXPECT_TRUE(trace.empty()) << ::testing::PrintToString(trace);
    EXPECT_EQ(w.find("gun"), nullptr) << "parts of a template are not live objects";
    EXPECT_EQ(w.object_count(), 1u);
    EXPECT_TRUE(s.gun->is_template());
}

TEST_F(spawning, copies_the_whole_hierarchy_with_field_values) {
    ship_template s = make_ship();
    eng::scene_object* copy = w.spawn(*s.root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "ship(Clone)");
    EXPECT_EQ(copy->tag, "player");
    EXPECT_EQ(copy->layer, 5);
    EXPECT_EQ(copy->local_scale, (eng::vec3{2, 2, 1}));
    EXPECT_FALSE(copy->is_template());
    ASSERT_EQ(copy->child_count(), 1);
    eng::scene_object* gun = copy->child(0);
    EXPECT_EQ(gun->name, "gun");
    EXPECT_EQ(gun->local_position, (eng::vec3{1, 0, 0}));
    ASSERT_EQ(gun->child_count(), 1);
    eng::scene_object* muzzle = gun->child(0);
    EXPECT_EQ(muzzle->name, "muzzle");
    EXPECT_EQ(muzzle->parent(), gun);
    holder* h = copy->get<holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->hp, 7);
    EXPECT_EQ(h->kind, "fighter");
    // The live objects are the target and the copied ship, gun and muzzle; the three template
    // objects are not counted.
    EXPECT_EQ(w.object_count(), 4u);
}

TEST_F(spawning, handles_inside_the_template_point_at_the_copy_and_the_rest_stay) {
    ship_template s = make_ship();
    eng::scene_object* copy = w.spawn(*s.root);
    ASSERT_NE(copy, nullptr);
    eng::scene_object* gun = copy->child(0);
    eng::scene_object* muzzle = gun->child(0);
    holder* h = copy->get<holder>();
    EXPECT_EQ(h->self_obj.get(), copy);
    EXPECT_EQ(h->inside.get(), muzzle);
    EXPECT_EQ(h->outside.get(), s.target);
    EXPECT_EQ(h->inside_part.get(), gun->get<tracer>());
    ASSERT_EQ(h->list.size(), 2u);
    EXPECT_EQ(h->list[0].get(), gun);
    EXPECT_EQ(h->list[1].get(), s.target);
    // The template keeps its own.
    holder* th = s.root->get<holder>();
    EXPECT_EQ(th->self_obj.get(), s.root);
    EXPECT_EQ(th->inside.get(), s.muzzle);
    EXPECT_EQ(th->inside_part.get(), s.gun->get<tracer>());
}

TEST_F(spawning, a_copy_wakes_at_once_and_starts_in_the_next_frame) {
    ship_template s = make_ship();
    eng::scene_object* copy = w.spawn(*s.root, {3, 4, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position(), (eng::vec3{3, 4, 0}));
    EXPECT_EQ(s.root->local_position, (eng::vec3{0, 0, 0})) << "the template stays where it was";
    // Waking goes from parent to child, each object finishing awake and on_enable before the next
    // begins. The muzzle has no tracer and so leaves no entry.
    EXPECT_EQ(take(), (trace_t{"ship.awake", "ship.on_enable", "gun.awake", "gun.on_enable"}));
    frames(1);
    trace_t t = take();
    EXPECT_EQ(count(t, "ship.start"), 1u);
    EXPECT_EQ(count(t, "gun.start"), 1u);
    EXPECT_EQ(count(t, "ship.update"), 1u);
}

// The copy takes over the template's inactive flag, and its awake is held back too, not just its
// updates. Activating the root then wakes the whole copy at once, and start follows in the next
// frame.
TEST_F(spawning, a_copy_of_an_inactive_template_stays_inactive_until_activated) {
    ship_template s = make_ship();
    s.root->set_active(false);
    eng::scene_object* copy = w.spawn(*s.root);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->active_self());
    frames(2);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(w.find("ship(Clone)"), nullptr);
    copy->set_active(true);
    EXPECT_EQ(take(), (trace_t{"ship.awake", "ship.on_enable", "gun.awake", "gun.on_enable"}));
    frames(1);
    EXPECT_EQ(count(take(), "gun.start"), 1u);
    EXPECT_FALSE(s.root->active_self()) << "the template is unchanged";
}

TEST_F(spawning, copies_are_independent) {
    ship_template s = make_ship();
    eng::scene_object* a = w.spawn(*s.root);
    eng::scene_object* b = w.spawn(*s.root);
    ASSERT_TRUE(a && b);
    a->get<holder>()->hp = 1;
    EXPECT_EQ(b->get<holder>()->hp, 7);
    EXPECT_NE(a->get<holder>()->inside.get(), b->get<holder>()->inside.get());
    eng::object_ref hb = b->handle();
    w.destroy(*a);
    frames(1);
    EXPECT_NE(hb.get(), nullptr);
    // With a destroyed, b's handle must still lead to b's own muzzle, which shows that the copies
    // share no parts.
    EXPECT_EQ(hb.get()->get<holder>()->inside.get(), hb.get()->child(0)->child(0));
}

TEST_F(spawning, copying_a_live_object_copies_it_too) {
    eng::scene_object& live = traced("live");
    live.local_position = {1, 2, 0};
    frames(1);
    // The copy's tracer writes under the same label "live", so the original's entries have to be
    // cleared first or the two could not be told apart.
    take();
    eng::scene_object* copy = w.spawn(live);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "live(Clone)");
    EXPECT_EQ(copy->position(), (eng::vec3{1, 2, 0}));
    EXPECT_EQ(take(), (trace_t{"live.awake", "live.on_enable"}));
    // The original has been through a frame, but having started is not copied: the copy has its
    // own start still to come.
    EXPECT_FALSE(copy->get<tracer>()->started());
}

// Templates can be destroyed like other objects, and a handle kept to one may outlive it. Callers
// that spawn through a handle must therefore be ready for a null result.
TEST_F(spawning, spawning_from_a_gone_handle_logs_and_returns_nothing) {
    eng::scene_object& t = w.create_template("t");
    eng::object_ref h = t.handle();
    w.destroy(t);
    frames(1);
    EXPECT_EQ(w.spawn(h, {0, 0, 0}), nullptr);
    EXPECT_TRUE(w.log.contains("spawn"));
}

// ---- scenes -----------------------------------------------------------------------

class scenes : public engine_test {
protected:
    void SetUp() override {
        // The builder runs at each load of the scene, so it must create everything the scene
        // needs. Here one_a is made before one_b, and so updates first.
        w.register_scene("one", [this](eng::world& wd) {
            eng::scene_object& a = wd.create("one_a");
            trace_on(a, "one_a");
            trace_on(wd.create("one_b"), "one_b");
        });
        w.register_scene("two", [this](eng::world& wd) { trace_on(wd.create("two_a"), "two_a"); });
        ASSERT_TRUE(w.load_scene_now("one"));
        // Lets the first scene get its start calls over with, so that the tests' traces hold only
        // what they cause themselves.
        frames(1);
        take();
    }
};

TEST_F(scenes, a_scene_change_asked_for_mid_frame_happens_at_the_end_of_the_frame) {
    // The request comes from the first object to update, so one_b.update in the trace proves that
    // the old scene was not torn down on the spot.
    w.find("one_a")->get<tracer>()->when("update", [&](tracer&) { w.load_scene("two"); });
    eng::object_ref hb = w.find("one_b")->handle();
    w.time.fixed_delta = 1;
    w.run_frame(frame_dt);
    trace_t t = take();
    EXPECT_EQ(count(t, "one_b.update"), 1u) << "the rest of the frame still runs";
    EXPECT_EQ(count(t, "one_a.on_destroy"), 1u);
    EXPECT_EQ(count(t, "one_b.on_destroy"), 1u);
    EXPECT_EQ(count(t, "two_a.awake"), 1u);
    EXPECT_EQ(count(t, "two_a.start"), 0u) << "the new scene starts in the next frame";
    EXPECT_EQ(w.scene_name(), "two");
    EXPECT_EQ(hb.get(), nullptr);
    EXPECT_EQ(w.object_count(), 1u);
    frames(1);
    EXPECT_EQ(take(), (trace_t{"two_a.start", "two_a.update"}));
}

// The name has to be checked before anything is removed, or a mistyped one would leave the game
// with an empty scene. The immediate load reports the failure by returning false, the queued one
// only through the log.
TEST_F(scenes, an_unknown_scene_name_is_logged_and_ignored) {
    w.load_scene("nowhere");
    frames(1);
    EXPECT_EQ(w.scene_name(), "one");
    EXPECT_NE(w.find("one_a"), nullptr);
    EXPECT_TRUE(w.log.contains("nowhere"));
    EXPECT_FALSE(w.load_scene_now("nowhere either"));
    EXPECT_EQ(w.scene_name(), "one");
    EXPECT_NE(w.find("one_b"), nullptr);
}

TEST_F(scenes, objects_kept_across_scenes_survive_a_load_with_their_children) {
    eng::scene_object& keep = traced("music");
    traced("music_child", &keep);
    // Only the parent is marked; its child has to be carried along with it.
    w.keep_across_scenes(keep);
    eng::scene_object& tmpl = w.create_template("bullet");
    eng::object_ref ht = tmpl.handle();
    frames(1);
    take();
    w.load_scene("two");
    frames(1);
    trace_t t = take();
    EXPECT_EQ(count(t, "music.on_destroy"), 0u);
    EXPECT_EQ(count(t, "music_child.on_destroy"), 0u);
    EXPECT_EQ(count(t, "music.update"), 1u);
    ASSERT_NE(w.find("music"), nullptr);
    EXPECT_NE(w.find("music_child"), nullptr);
    EXPECT_NE(ht.get(), nullptr) << "templates outlive scenes";
    EXPECT_NE(w.spawn(ht, {0, 0, 0}), nullptr);
    frames(1);
    EXPECT_EQ(count(take(), "music.update"), 1u);
}

TEST_F(scenes, a_kept_object_keeps_its_delayed_destroy_across_a_load) {
    eng::scene_object& keep = traced("jingle");
    w.keep_across_scenes(keep);
    eng::object_ref h = keep.handle();
    // The delay is pending when the scene changes, so the load must not drop it for an object it
    // keeps; otherwise the jingle would stay for good. The forty frames later on have to cover the
    // half second.
    w.destroy(keep, 0.5f);
    w.load_scene("two");
    frames(1);
    ASSERT_NE(h.get(), nullptr);
    frames(40);
    EXPECT_EQ(h.get(), nullptr) << "the delay still ends it";
}

TEST_F(scenes, destroying_an_object_stops_its_sounds) {
    eng::audio_clip clip;
    // Long enough that neither sound runs out by itself in the few frames of this test, so a drop
    // in the count comes from the removal of an object.
    clip.set_samples(std::vector<float>(eng::audio_sample_rate, 0.25f));
    eng::scene_object& a = w.create("speaker");
    auto& src = a.add<eng::audio_source>();
    // The source holds a plain pointer to a local clip, so no voice may still be playing when the
    // test returns; the final check for zero voices covers that as well.
    src.clip = &clip;
    src.loop = true;
    src.play();
    eng::scene_object& b = w.create("speaker2");
    auto& src2 = b.add<eng::audio_source>();
    src2.play_one_shot(&clip);
    frames(1);
    ASSERT_EQ(w.audio().playing_count(), 2);
    w.destroy(a);
    frames(1);
    EXPECT_EQ(w.audio().playing_count(), 1) << "a looping voice must not outlive its object";
    w.load_scene("two");
    frames(1);
    EXPECT_EQ(w.audio().playing_count(), 0) << "nor a scene";
}

} // namespace
