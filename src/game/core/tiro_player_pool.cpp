/*
 * Fills lists of objects at level start and lends from them, so play reuses objects instead of
 * spawning new ones. One table of member pointers drives both the filling and the visiting of
 * references, each row tying a template, a container, a list and a count together. Awake registers
 * the pool with the run and start fills the lists; until then the hand-outs find nothing and
 * return null.
 */
#include "game/core/tiro_player_pool.hpp"

#include <algorithm>

#include "game/core/run_state.hpp"

namespace {

using P = tiro_player_pool;

// Order of making: player shots, enemy shots, enemy kinds 1 to 11,
// explosions, hit effects, score pop-ups.
const P::kind kinds[] = {
    {&P::tiro_player, &P::tiros_player, &P::tiros_pool, nullptr, 40},
    {&P::tiro_inimigo, &P::tiros_inimigo, &P::tiros_inimigos_pool, nullptr, 50},
    {&P::inimigo1, &P::inimigos1, &P::inimigos1_pool, &P::pool_inimigos1, 20},
    {&P::inimigo2, &P::inimigos2, &P::inimigos2_pool, &P::pool_inimigos2, 20},
    {&P::inimigo3, &P::inimigos3, &P::inimigos3_pool, &P::pool_inimigos3, 20},
    {&P::inimigo4, &P::inimigos4, &P::inimigos4_pool, &P::pool_inimigos4, 20},
    {&P::inimigo5, &P::inimigos5, &P::inimigos5_pool, &P::pool_inimigos5, 20},
    {&P::inimigo6, &P::inimigos6, &P::inimigos6_pool, &P::pool_inimigos6, 20},
    {&P::inimigo7, &P::inimigos7, &P::inimigos7_pool, &P::pool_inimigos7, 20},
    {&P::inimigo8, &P::inimigos8, &P::inimigos8_pool, &P::pool_inimigos8, 20},
    {&P::inimigo9, &P::inimigos9, &P::inimigos9_pool, &P::pool_inimigos9, 20},
    {&P::inimigo10, &P::inimigos10, &P::inimigos10_pool, &P::pool_inimigos10, 20},
    {&P::inimigo11, &P::inimigos11, &P::inimigos11_pool, &P::pool_inimigos11, 20},
    {&P::explosao, &P::explosoes, &P::explosao_pool, nullptr, 20},
    {&P::hit, &P::hits, &P::hits_pool, nullptr, 30},
    {&P::ponto, &P::pontos, &P::pontos_pool, nullptr, 20},
};

} // namespace

void tiro_player_pool::awake() { run_of(w()).pool = this; }

// Clears the run's pointer only while it still names this pool; if another pool's awake has
// replaced it, that registration must survive.
void tiro_player_pool::on_destroy() {
    run_state& run = run_of(w());
    if (run.pool == this) run.pool = nullptr;
}

// Turns on all eleven enemy flags first, so a false set earlier does not keep a kind out.
void tiro_player_pool::start() {
    pool_inimigos1 = pool_inimigos2 = pool_inimigos3 = pool_inimigos4 = pool_inimigos5 = true;
    pool_inimigos6 = pool_inimigos7 = pool_inimigos8 = pool_inimigos9 = pool_inimigos10 = true;
    pool_inimigos11 = true;
    for (const kind& k : kinds)
        if (!k.flag || this->*k.flag) make(k);
}

// Appends without clearing, so a second pass over the same row would add another k.made objects. A
// missing template leaves the list as it was, while a missing container only skips the parenting.
void tiro_player_pool::make(const kind& k) {
    eng::scene_object* templ = (this->*k.templ).get();
    eng::scene_object* container = (this->*k.container).get();
    if (!templ) {
        w().log.write("tiro_player_pool: no template for a kind; its hand-outs will return nothing");
        return;
    }
    std::vector<eng::object_ref>& list = this->*k.list;
    for (int i = 0; i < k.made; ++i) {
        eng::scene_object* o = w().spawn(*templ, templ->local_position, templ->local_rotation);
        if (container) o->set_parent(container, true);
        // hand_out reads inactive as free; left active, the copy would count as in use from the
        // start.
        o->set_active(false);
        list.push_back(o->handle());
    }
}

// Takes the first inactive object in list order, or null when none is free. It changes nothing, so
// the caller must activate the object before asking again, or the same one comes back.
eng::scene_object* tiro_player_pool::hand_out(const std::vector<eng::object_ref>& list, int bound) const {
    // The bound limits the slots searched, not the objects made: 50 enemy shots with a bound of
    // 150 give n = 50. A negative bound becomes 0 before the cast, which would otherwise wrap it
    // to a huge number and search the whole list.
    std::size_t n = std::min(list.size(), static_cast<std::size_t>(std::max(bound, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        eng::scene_object* o = list[i].get();
        if (o && !o->active_in_hierarchy()) return o;
    }
    return nullptr;
}

eng::scene_object* tiro_player_pool::pegar_tiro_player() { return hand_out(tiros_pool, quantiade_pool); }
eng::scene_object* tiro_player_pool::pegar_tiro_inimigo() { return hand_out(tiros_inimigos_pool, 150); }
eng::scene_object* tiro_player_pool::pegar_inimigo1() { return hand_out(inimigos1_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_inimigo2() { return hand_out(inimigos2_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_inimigo3() { return hand_out(inimigos3_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_inimigo4() { return hand_out(inimigos4_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_inimigo5() { return hand_out(inimigos5_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_inimigo6() { return hand_out(inimigos6_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_inimigo7() { return hand_out(inimigos7_pool, 80); }
eng::scene_object* tiro_player_pool::pegar_inimigo8() { return hand_out(inimigos8_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_inimigo9() { return hand_out(inimigos9_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_inimigo10() { return hand_out(inimigos10_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_inimigo11() { return hand_out(inimigos11_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_explosao() { return hand_out(explosao_pool, 50); }
eng::scene_object* tiro_player_pool::pegar_hits() { return hand_out(hits_pool, 150); }
eng::scene_object* tiro_player_pool::pegar_pontos() { return hand_out(pontos_pool, 50); }

void tiro_player_pool::visit_refs(eng::ref_visitor& v) {
    for (const kind& k : kinds) {
        v(this->*k.templ, this->*k.container);
        v(this->*k.list);
    }
}
