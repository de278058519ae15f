// Picks the animation frames that run a game frame, holding to the game's
// frame-rate target (at most 60 a second) on any display: a 120 Hz or 90 Hz
// screen runs two frames in four or three, a 30 Hz one every frame. Frames
// keep a steady timeline so rates that do not divide evenly still average
// out; a late frame starts a new timeline instead of catching up.
export class frame_pacer {
  constructor() {
    this.last = null;  // when the last game frame ran, ms
    this.due = 0;      // when the next one is due, ms
  }

  // Starts again (the page was hidden, or the game was held).
  reset() {
    this.last = null;
  }

  // Called on every animation frame: the frame time in seconds to run now,
  // or null to let this animation frame pass. Long gaps come back whole;
  // the core caps them.
  tick(now, target_fps) {
    const period = 1000 / Math.min(60, Math.max(1, target_fps > 0 ? target_fps : 60));
    if (this.last === null) {
      this.last = now;
      this.due = now + period;
      return null;
    }
    if (now < this.due - Math.min(4, period * 0.3)) return null;
    const dt = Math.max(0, now - this.last) / 1000;
    this.last = now;
    this.due += period;
    if (this.due <= now) this.due = now + period;
    return dt;
  }
}
