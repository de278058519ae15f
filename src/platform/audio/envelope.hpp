#pragma once
// Attack-decay-sustain-release loudness of one note. Decay and release fall
// along a square curve, which the ear hears as a natural fade instead of
// the sudden stop of a straight line.
namespace eng {

struct envelope {
    float attack = 0.005f;  // seconds from silence to full
    float decay = 0.1f;     // seconds from full down to sustain
    float sustain = 0.7f;   // level while held, 0..1
    float release = 0.1f;   // seconds from the held level to silence

    // Level at t seconds into a note held for `held` seconds.
    float level(float t, float held) const {
        if (t < held) return rise(t);
        float r = release > 0.0f ? (t - held) / release : 1.0f;
        if (r >= 1.0f) return 0.0f;
        float k = 1.0f - r;
        return rise(held) * k * k;
    }

private:
    float rise(float t) const {
        if (t < attack) return t / attack;
        float u = decay > 0.0f ? (t - attack) / decay : 1.0f;
        if (u >= 1.0f) return sustain;
        float k = 1.0f - u;
        return sustain + (1.0f - sustain) * k * k;
    }
};

} // namespace eng
