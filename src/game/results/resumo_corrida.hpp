#pragma once
// The line of the screens after a game that tells the run's own result:
// its score beside the high score ("SCORE: 01234"), and under them the
// enemies it destroyed and how long it lasted ("KILLS 42   TIME 3:05").
#include <string>

#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

class resumo_corrida final : public eng::behaviour_of<resumo_corrida> {
public:
    eng::ref<eng::ui_text> pontostxt;   // the run's score
    eng::ref<eng::ui_text> detalhetxt;  // kills and time

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(pontostxt, detalhetxt); }

    // "3:05", "1:02:03" for a run past an hour; whole seconds, rounded down.
    static std::string tempo_texto(float segundos);
};
