#pragma once
// Names of the scene objects that a scene builder makes and behaviours look
// up by name (or that the autopilot and the front-ends find), spelt once.
// Names only one file uses stay beside their use.
namespace names {

// The level scene.
inline constexpr char player[] = "Player";                      // the ship
inline constexpr char canvas[] = "Canvas";                      // the interface of any scene
inline constexpr char flutuantes[] = "flutuantes";  // the level canvas's layer of score pop-ups, under its panels
inline constexpr char respawinimigo[] = "respawinimigo";        // carries the level director or spawner
inline constexpr char ganhou[] = "ganhou";                      // the level-won panel; the end scene's picture
inline constexpr char botoes[] = "botoes";                      // the HUD's buttons
inline constexpr char txtPause[] = "txtPause";                  // "PAUSED"
inline constexpr char som_hit[] = "som_hit";                    // hit sound of enemies and bosses
inline constexpr char som_tiro_inimigo[] = "som_tiro_inimigo";  // enemy shot sound
inline constexpr char somfundo[] = "somfundo";                  // the level's music
inline constexpr char boss_intro[] = "boss_intro";              // the boss music's opening
inline constexpr char boss_looping[] = "boss_looping";          // the boss music's loop
// The field's edges: the ship stays inside them; a boss stops short of the right one.
inline constexpr char limite_cima[] = "limite_cima";
inline constexpr char limite_baixo[] = "limite_baixo";
inline constexpr char limite_esquerda[] = "limite_esquerda";
inline constexpr char limite_direita[] = "limite_direita";

} // namespace names
