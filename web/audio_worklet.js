// Plays the game's mixed sound, sent from the page in chunks; reports how
// much it holds so the page can keep it topped up.
import { sample_ring } from './audio_ring.js';

class pp_stream extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions || {};
    this.ring = new sample_ring(o.capacity || 22050);
    this.step = o.step || 1;
    this.quanta = 0;
    this.port.onmessage = (e) => {
      const m = e.data;
      if (m.samples) this.ring.push(m.samples);
      else if (m.flush) this.ring.clear();
    };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    if (out && out.length > 0) this.ring.pull(out[0], out[1] || out[0], this.step);
    if (++this.quanta % 4 === 0) {
      this.port.postMessage({ queued: this.ring.queued, received: this.ring.received });
    }
    return true;
  }
}

registerProcessor('pp-stream', pp_stream);
