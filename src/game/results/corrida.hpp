#pragma once
// What the last run did, for the screens after it: its score, the enemies
// and bosses it destroyed and the seconds of play it lasted (paused play
// and ads do not count). The level director opens a run when it starts and
// keeps the score and the clock; the enemies' and bosses' death steps count
// the kills. Statics, so the record outlives the change to "gameover" or
// "fimjogo".
struct corrida {
    static int pontos;
    static int abates;
    static float segundos;

    static void comecar() {
        pontos = 0;
        abates = 0;
        segundos = 0;
    }
    static void reset_statics() { comecar(); }
};
