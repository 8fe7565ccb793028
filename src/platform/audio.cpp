// raylib 5.5's raudio subset on SDL2: one 44.1 kHz float mono device mixing the playing sounds
// and the callback-fed streams on SDL's audio thread. With no device every call is a silent no-op.
#include <math.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <vector>

#include <SDL.h>

#include "raylib.h"

namespace {

constexpr int MIX_RATE = 44100;
constexpr int DEVICE_PERIOD = 1024;   // frames per SDL callback
constexpr int MAX_STREAMS = 16;       // streams the mixer serves at once

// Samples of a loaded sound, shared by its aliases; freed with the last of them.
struct SoundData {
    std::vector<float> samples;  // mono, MIX_RATE
    int users = 0;
};

}  // namespace

// One voice: a sound, an alias or a stream. Fields are guarded by mixLock unless noted.
struct rAudioBuffer {
    bool isStream = false;
    bool playing = false;
    bool paused = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.5f;  // kept for the API; a mono device has no balance
    // sound
    SoundData *data = nullptr;
    double cursor = 0.0;  // frames into data->samples
    // stream
    AudioCallback callback = nullptr;
    unsigned int sampleRate = 0, sampleSize = 0, channels = 0;
    int period = 0;                   // frames the callback fills per call
    std::vector<unsigned char> raw;   // one period in the stream's format
    std::vector<float> mono;          // the same period as mono floats at the stream's rate
    bool filled = false;              // `mono` holds a period (mixer thread only)
    double readPos = 0.0;             // frames into `mono` (mixer thread only)
    bool restart = false;             // drop the buffered period before mixing again
    bool inMixer = false;             // the mixer is calling or reading this stream right now
};

namespace {

SDL_AudioDeviceID device = 0;
std::atomic<bool> deviceReady{ false };
std::atomic<float> masterVolume{ 1.0f };
int streamPeriodDefault = 4096;
std::mutex mixLock;
std::vector<rAudioBuffer *> voices;  // every loaded buffer

float sampleAt(const std::vector<float> &s, double pos)
{
    size_t i = size_t(pos);
    if (i + 1 >= s.size()) return i < s.size() ? s[i] : 0.0f;
    float frac = float(pos - double(i));
    return s[i] + (s[i + 1] - s[i]) * frac;
}

void mixSound(rAudioBuffer &b, float *out, int frames)
{
    const std::vector<float> &s = b.data->samples;
    double end = double(s.size());
    double step = b.pitch > 0.0f ? double(b.pitch) : 1.0;
    for (int i = 0; i < frames; i++) {
        if (b.cursor >= end) {
            b.playing = false;
            b.cursor = 0.0;
            return;
        }
        out[i] += sampleAt(s, b.cursor) * b.volume;
        b.cursor += step;
    }
}

// One sample of frame i, channel c, of a stream's raw period, as a float in [-1, 1].
float rawSample(const rAudioBuffer &b, int i, unsigned c)
{
    size_t k = size_t(i) * b.channels + c;
    switch (b.sampleSize) {
    case 8: return (float(b.raw[k]) - 128.0f) / 128.0f;
    case 16: { int16_t v; memcpy(&v, &b.raw[k * 2], 2); return float(v) / 32768.0f; }
    default: { float v; memcpy(&v, &b.raw[k * 4], 4); return v; }
    }
}

void refillStream(rAudioBuffer &b, AudioCallback callback)
{
    memset(b.raw.data(), b.sampleSize == 8 ? 128 : 0, b.raw.size());
    callback(b.raw.data(), unsigned(b.period));
    for (int i = 0; i < b.period; i++) {
        float sum = 0.0f;
        for (unsigned c = 0; c < b.channels; c++) sum += rawSample(b, i, c);
        b.mono[size_t(i)] = sum / float(b.channels);
    }
    b.readPos = b.filled ? b.readPos - double(b.period) : 0.0;
    b.filled = true;
}

// Runs without mixLock: the game's callback may take its time without stalling the game thread.
void mixStream(rAudioBuffer &b, AudioCallback callback, float volume, float *out, int frames)
{
    double step = double(b.sampleRate) / double(MIX_RATE);
    for (int i = 0; i < frames; i++) {
        if (!b.filled || b.readPos >= double(b.period)) refillStream(b, callback);
        out[i] += sampleAt(b.mono, b.readPos) * volume;
        b.readPos += step;
    }
}

struct StreamJob {
    rAudioBuffer *buffer;
    AudioCallback callback;
    float volume;
};

void SDLCALL mixCallback(void *, Uint8 *stream, int len)
{
    float *out = reinterpret_cast<float *>(stream);
    int frames = len / int(sizeof(float));
    memset(out, 0, size_t(len));
    StreamJob jobs[MAX_STREAMS];
    int jobCount = 0;
    {
        std::lock_guard<std::mutex> lock(mixLock);
        for (rAudioBuffer *b : voices) {
            if (!b->playing || b->paused) continue;
            if (!b->isStream) mixSound(*b, out, frames);
            else if (b->callback && jobCount < MAX_STREAMS) {
                if (b->restart) b->filled = false;
                b->restart = false;
                b->inMixer = true;
                jobs[jobCount++] = StreamJob{ b, b->callback, b->volume };
            }
        }
    }
    for (int j = 0; j < jobCount; j++) mixStream(*jobs[j].buffer, jobs[j].callback, jobs[j].volume, out, frames);
    if (jobCount > 0) {
        std::lock_guard<std::mutex> lock(mixLock);
        for (int j = 0; j < jobCount; j++) jobs[j].buffer->inMixer = false;
    }
    float master = masterVolume.load(std::memory_order_relaxed);
    if (master != 1.0f) {
        for (int i = 0; i < frames; i++) out[i] *= master;
    }
}

void addVoice(rAudioBuffer *b)
{
    std::lock_guard<std::mutex> lock(mixLock);
    voices.push_back(b);
}

// Takes the voice out of the mixer and waits until the mixer no longer uses it.
void removeVoice(rAudioBuffer *b)
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mixLock);
            if (!b->inMixer) {
                for (size_t i = 0; i < voices.size(); i++) {
                    if (voices[i] == b) {
                        voices[i] = voices.back();
                        voices.pop_back();
                        break;
                    }
                }
                return;
            }
        }
        SDL_Delay(1);
    }
}

// Runs f on a buffer's fields under the mixer lock; null buffers (no device) are ignored.
template <typename F>
void withBuffer(rAudioBuffer *b, F f)
{
    if (!b) return;
    std::lock_guard<std::mutex> lock(mixLock);
    f(*b);
}

void startBuffer(rAudioBuffer &b)
{
    b.playing = true;
    b.paused = false;
    b.cursor = 0.0;
    b.restart = true;
}

void stopBuffer(rAudioBuffer &b)
{
    b.playing = false;
    b.paused = false;
    b.cursor = 0.0;
}

bool isPlaying(rAudioBuffer *b)
{
    if (!b) return false;
    std::lock_guard<std::mutex> lock(mixLock);
    return b->playing && !b->paused;
}

// Sample i, channel c, of a wave as a float in [-1, 1].
float waveSample(const Wave &w, size_t i, unsigned c)
{
    size_t k = i * w.channels + c;
    switch (w.sampleSize) {
    case 8: return (float(static_cast<const unsigned char *>(w.data)[k]) - 128.0f) / 128.0f;
    case 16: return float(static_cast<const int16_t *>(w.data)[k]) / 32768.0f;
    default: return static_cast<const float *>(w.data)[k];
    }
}

// Mono at MIX_RATE, channels averaged, other rates resampled linearly.
std::vector<float> waveToMix(const Wave &w)
{
    std::vector<float> mono(w.frameCount);
    for (size_t i = 0; i < w.frameCount; i++) {
        float sum = 0.0f;
        for (unsigned c = 0; c < w.channels; c++) sum += waveSample(w, i, c);
        mono[i] = sum / float(w.channels);
    }
    if (w.sampleRate == unsigned(MIX_RATE)) return mono;
    size_t outFrames = size_t(double(w.frameCount) * MIX_RATE / w.sampleRate);
    std::vector<float> out(outFrames);
    double step = double(w.sampleRate) / MIX_RATE;
    for (size_t i = 0; i < outFrames; i++) out[i] = sampleAt(mono, double(i) * step);
    return out;
}

rAudioBuffer *newSoundVoice(SoundData *data)
{
    rAudioBuffer *b = new rAudioBuffer();
    b->data = data;
    data->users++;
    addVoice(b);
    return b;
}

void releaseSoundVoice(rAudioBuffer *b)
{
    removeVoice(b);
    SoundData *data = b->data;
    delete b;
    if (data && --data->users == 0) delete data;
}

}  // namespace

//----------------------------------------------------------------------------------
// Device
//----------------------------------------------------------------------------------
void InitAudioDevice(void)
{
    if (deviceReady) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        TraceLog(LOG_WARNING, "AUDIO: Failed to initialize the audio subsystem: %s", SDL_GetError());
        return;
    }
    SDL_AudioSpec want = {}, have = {};
    want.freq = MIX_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = DEVICE_PERIOD;
    want.callback = mixCallback;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        TraceLog(LOG_WARNING, "AUDIO: Failed to open the audio device: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    deviceReady = true;
    SDL_PauseAudioDevice(device, 0);
}

void CloseAudioDevice(void)
{
    if (!deviceReady) return;
    SDL_CloseAudioDevice(device);  // returns after the last callback
    device = 0;
    deviceReady = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool IsAudioDeviceReady(void) { return deviceReady; }

void SetMasterVolume(float volume) { masterVolume = volume; }

float GetMasterVolume(void) { return masterVolume; }

//----------------------------------------------------------------------------------
// Waves and sounds
//----------------------------------------------------------------------------------
bool IsWaveValid(Wave wave)
{
    bool sizeOk = wave.sampleSize == 8 || wave.sampleSize == 16 || wave.sampleSize == 32;
    return wave.data && wave.frameCount > 0 && wave.sampleRate > 0 && sizeOk && wave.channels > 0;
}

void UnloadWave(Wave wave)
{
    if (wave.data) MemFree(wave.data);
}

Sound LoadSoundFromWave(Wave wave)
{
    Sound sound = {};
    if (!deviceReady || !IsWaveValid(wave)) return sound;
    SoundData *data = new SoundData();
    data->samples = waveToMix(wave);
    sound.frameCount = unsigned(data->samples.size());
    sound.stream.buffer = newSoundVoice(data);
    sound.stream.sampleRate = MIX_RATE;
    sound.stream.sampleSize = 32;
    sound.stream.channels = 1;
    return sound;
}

// Shares the source's samples; plays, stops and has a volume of its own.
Sound LoadSoundAlias(Sound source)
{
    Sound alias = source;
    if (!source.stream.buffer || !source.stream.buffer->data) return Sound{};
    alias.stream.buffer = newSoundVoice(source.stream.buffer->data);
    return alias;
}

bool IsSoundValid(Sound sound)
{
    return sound.stream.buffer && sound.frameCount > 0 && sound.stream.sampleRate > 0 && sound.stream.channels > 0;
}

void UnloadSound(Sound sound)
{
    if (sound.stream.buffer && !sound.stream.buffer->isStream) releaseSoundVoice(sound.stream.buffer);
}

void UnloadSoundAlias(Sound alias) { UnloadSound(alias); }

// From the start, also when already playing.
void PlaySound(Sound sound) { withBuffer(sound.stream.buffer, startBuffer); }
void StopSound(Sound sound) { withBuffer(sound.stream.buffer, stopBuffer); }
void PauseSound(Sound sound) { withBuffer(sound.stream.buffer, [](rAudioBuffer &b) { b.paused = true; }); }

void ResumeSound(Sound sound)
{
    withBuffer(sound.stream.buffer, [](rAudioBuffer &b) {
        if (b.playing) b.paused = false;
    });
}

bool IsSoundPlaying(Sound sound) { return isPlaying(sound.stream.buffer); }

void SetSoundVolume(Sound sound, float volume)
{
    withBuffer(sound.stream.buffer, [volume](rAudioBuffer &b) { b.volume = volume; });
}

// 1 is the recorded pitch; 2 plays twice as fast, an octave up.
void SetSoundPitch(Sound sound, float pitch)
{
    withBuffer(sound.stream.buffer, [pitch](rAudioBuffer &b) { b.pitch = pitch; });
}

void SetSoundPan(Sound sound, float pan)
{
    withBuffer(sound.stream.buffer, [pan](rAudioBuffer &b) { b.pan = pan; });
}

//----------------------------------------------------------------------------------
// Streams fed by a callback
//----------------------------------------------------------------------------------
// sampleSize 8 (unsigned), 16 (signed) or 32 (float), 1 or 2 channels. The callback is asked for
// the stream buffer size (SetAudioStreamBufferSizeDefault) of frames at a time.
AudioStream LoadAudioStream(unsigned int sampleRate, unsigned int sampleSize, unsigned int channels)
{
    AudioStream stream = {};
    bool formatOk = (sampleSize == 8 || sampleSize == 16 || sampleSize == 32) && (channels == 1 || channels == 2) && sampleRate > 0;
    if (!deviceReady || !formatOk) return stream;
    rAudioBuffer *b = new rAudioBuffer();
    b->isStream = true;
    b->sampleRate = sampleRate;
    b->sampleSize = sampleSize;
    b->channels = channels;
    b->period = streamPeriodDefault;
    b->raw.resize(size_t(b->period) * channels * (sampleSize / 8));
    b->mono.resize(size_t(b->period));
    addVoice(b);
    stream.buffer = b;
    stream.sampleRate = sampleRate;
    stream.sampleSize = sampleSize;
    stream.channels = channels;
    return stream;
}

bool IsAudioStreamValid(AudioStream stream)
{
    return stream.buffer && stream.sampleRate > 0 && stream.sampleSize > 0 && stream.channels > 0;
}

void UnloadAudioStream(AudioStream stream)
{
    if (!stream.buffer || !stream.buffer->isStream) return;
    removeVoice(stream.buffer);
    delete stream.buffer;
}

void PlayAudioStream(AudioStream stream) { withBuffer(stream.buffer, startBuffer); }
void PauseAudioStream(AudioStream stream) { withBuffer(stream.buffer, [](rAudioBuffer &b) { b.paused = true; }); }

void ResumeAudioStream(AudioStream stream)
{
    withBuffer(stream.buffer, [](rAudioBuffer &b) {
        if (b.playing) b.paused = false;
    });
}

bool IsAudioStreamPlaying(AudioStream stream) { return isPlaying(stream.buffer); }
void StopAudioStream(AudioStream stream) { withBuffer(stream.buffer, stopBuffer); }

void SetAudioStreamVolume(AudioStream stream, float volume)
{
    withBuffer(stream.buffer, [volume](rAudioBuffer &b) { b.volume = volume; });
}

// Frames per callback for streams loaded afterwards.
void SetAudioStreamBufferSizeDefault(int size)
{
    if (size > 0) streamPeriodDefault = size;
}

void SetAudioStreamCallback(AudioStream stream, AudioCallback callback)
{
    withBuffer(stream.buffer, [callback](rAudioBuffer &b) { b.callback = callback; });
}
