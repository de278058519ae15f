#pragma once
// The level scene's object pool. Before the first frame it makes every shot,
// enemy, explosion, hit effect and score pop-up the level may need, parks
// them inactive under their containers and later hands them out. An object
// is in use exactly while it is active; the pool keeps no other record.
#include <vector>

#include "game/core/run_state.hpp"
#include "platform/world.hpp"

class tiro_player_pool final : public eng::behaviour_of<tiro_player_pool> {
public:
    // The live pool is the run's (run_state.hpp: pool); null outside a level scene.

    // Containers (set in the scene).
    eng::object_ref tiros_player, tiros_inimigo;
    eng::object_ref inimigos1, inimigos2, inimigos3, inimigos4, inimigos5, inimigos6, inimigos7,
        inimigos8, inimigos9, inimigos10, inimigos11;
    eng::object_ref explosoes, pontos, hits;

    // The pooled objects of each kind, in the order they were made.
    std::vector<eng::object_ref> tiros_pool, tiros_inimigos_pool;
    std::vector<eng::object_ref> inimigos1_pool, inimigos2_pool, inimigos3_pool, inimigos4_pool,
        inimigos5_pool, inimigos6_pool, inimigos7_pool, inimigos8_pool, inimigos9_pool,
        inimigos10_pool, inimigos11_pool;
    std::vector<eng::object_ref> explosao_pool, pontos_pool, hits_pool;

    // Templates (set in the scene).
    eng::object_ref tiro_player, tiro_inimigo;
    eng::object_ref inimigo1, inimigo2, inimigo3, inimigo4, inimigo5, inimigo6, inimigo7, inimigo8,
        inimigo9, inimigo10, inimigo11;
    eng::object_ref explosao, ponto, hit;

    int quantiade_pool = 120;
    bool pool_inimigos1 = false, pool_inimigos2 = false, pool_inimigos3 = false,
         pool_inimigos4 = false, pool_inimigos5 = false, pool_inimigos6 = false,
         pool_inimigos7 = false, pool_inimigos8 = false, pool_inimigos9 = false,
         pool_inimigos10 = false, pool_inimigos11 = false;

    void awake() override;
    void start() override;
    void on_destroy() override;

    eng::scene_object* pegar_tiro_player();
    eng::scene_object* pegar_tiro_inimigo();
    eng::scene_object* pegar_inimigo1();
    eng::scene_object* pegar_inimigo2();
    eng::scene_object* pegar_inimigo3();
    eng::scene_object* pegar_inimigo4();
    eng::scene_object* pegar_inimigo5();
    eng::scene_object* pegar_inimigo6();
    eng::scene_object* pegar_inimigo7();
    eng::scene_object* pegar_inimigo8();
    eng::scene_object* pegar_inimigo9();
    eng::scene_object* pegar_inimigo10();
    eng::scene_object* pegar_inimigo11();
    eng::scene_object* pegar_explosao();
    eng::scene_object* pegar_hits();
    eng::scene_object* pegar_pontos();

    void visit_refs(eng::ref_visitor& v) override;

    // One row per kind, in the order the objects are made.
    struct kind {
        eng::object_ref tiro_player_pool::*templ;
        eng::object_ref tiro_player_pool::*container;
        std::vector<eng::object_ref> tiro_player_pool::*list;
        bool tiro_player_pool::*flag;  // null: always made
        int made;
    };

private:
    void make(const kind& k);
    eng::scene_object* hand_out(const std::vector<eng::object_ref>& list, int bound) const;
};
