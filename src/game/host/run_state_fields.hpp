#pragma once
// The run state's fields by their public names ("personagem.vida",
// "respawinimigos.tempo", "inimigo3.destroi"), in one fixed order: dumps
// show them, state_hash folds them in that order, tools read them by name.
#include <functional>
#include <string>
#include <vector>

struct run_state;

struct run_state_field {
    std::string name;
    std::function<std::string(const run_state&)> value;  // as JSON text
};

const std::vector<run_state_field>& run_state_fields();
