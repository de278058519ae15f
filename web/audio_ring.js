// A stereo ring of samples between the game's mixer (44100 Hz) and the
// sound output, read at the output's own rate with linear interpolation.
// Shared by the AudioWorklet and the ScriptProcessor fallback.
export class sample_ring {
  constructor(capacity_frames) {
    this.capacity = Math.max(256, capacity_frames | 0);
    this.data = new Float32Array(this.capacity * 2);
    this.read_pos = 0;   // in frames since the start, fractional
    this.write_pos = 0;  // in frames since the start
    this.received = 0;   // frames ever pushed
  }

  // Frames waiting to be played.
  get queued() {
    return Math.max(0, this.write_pos - this.read_pos);
  }

  // Appends interleaved stereo; when full, the oldest frames make room, so
  // a stall never builds up latency.
  push(stereo) {
    const frames = stereo.length >> 1;
    this.received += frames;
    if (frames >= this.capacity) {
      stereo = stereo.subarray((frames - this.capacity + 2) * 2);
    }
    const n = stereo.length >> 1;
    const room = this.capacity - 2;
    if (this.queued + n > room) this.read_pos = this.write_pos + n - room;
    for (let i = 0; i < n; ++i) {
      const at = ((this.write_pos + i) % this.capacity) * 2;
      this.data[at] = stereo[2 * i];
      this.data[at + 1] = stereo[2 * i + 1];
    }
    this.write_pos += n;
  }

  clear() {
    this.read_pos = this.write_pos;
  }

  // Fills both channels, `step` input frames per output frame; silence
  // where the ring runs dry.
  pull(left, right, step) {
    const d = this.data, cap = this.capacity;
    for (let i = 0; i < left.length; ++i) {
      const at = Math.floor(this.read_pos);
      if (at + 1 >= this.write_pos) {
        left[i] = 0;
        right[i] = 0;
        continue;
      }
      const frac = this.read_pos - at;
      const a = (at % cap) * 2, b = ((at + 1) % cap) * 2;
      left[i] = d[a] + (d[b] - d[a]) * frac;
      right[i] = d[a + 1] + (d[b + 1] - d[a + 1]) * frac;
      this.read_pos += step;
    }
  }
}
