// Audio on SDL2's dummy and disk drivers: the stream callback on the mixer thread, overlapping
// aliases and restarts, samples scaled by the sound's volume, and silence without a device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "raylib.h"

namespace {

using Clock = std::chrono::steady_clock;

// Polls cond every 5 ms for up to `seconds`; true when it became true.
template <typename F> bool waitFor(F cond, double seconds) {
    // The deadline uses the steady clock, so a change of the system time cannot shorten or stretch
    // the wait.
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline: cond may have turned true during the final sleep, and it
    // still runs once when seconds is 0.
    return cond();
}

// The Wave points into the vector instead of copying it, so samples must outlive the Wave. With
// one channel, the vector's size is also the frame count.
Wave floatWave(std::vector<float> &samples) { return Wave{unsigned(samples.size()), 44100, 32, 1, samples.data()}; }

class AudioDriver : public ::testing::Test {
protected:
    // SDL reads SDL_AUDIODRIVER when its audio subsystem starts, so the variable has to be set
    // before InitAudioDevice. Each test calls this itself because the driver differs from test to
    // test.
    void useDriver(const char *driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        SetTraceLogLevel(LOG_WARNING);
        InitAudioDevice();
    }
    // Runs after a failed ASSERT too. In tests that already closed the device, this is a second
    // close.
    void TearDown() override { CloseAudioDevice(); }
};

// The callback gets a buffer and a frame count but no user pointer, so it reports through globals.
// They are atomic because the mixer thread writes them while the test thread reads.
std::atomic<int> callbackCalls{0};
std::atomic<unsigned> callbackFrames{0};
std::thread::id callbackThread;
std::atomic<bool> callbackThreadSet{false};

// The thread id is a plain variable, written on the first call only. The counter goes up last, so
// a test that has seen callbackCalls rise can read the id and the frame count that were stored
// before it.
void recordingCallback(void *buffer, unsigned int frames) {
    if (!callbackThreadSet.exchange(true)) callbackThread = std::this_thread::get_id();
    float *out = static_cast<float *>(buffer);
    // The stream is mono, so frames is also the number of floats in the buffer.
    for (unsigned i = 0; i < frames; i++) out[i] = 0.0f;
    callbackFrames = frames;
    callbackCalls++;
}

TEST_F(AudioDriver, StreamCallbackRunsOnTheMixerThreadInPeriods) {
    useDriver("dummy");
    ASSERT_TRUE(IsAudioDeviceReady());
    // Has to come before LoadAudioStream; the frame count checked below depends on it.
    SetAudioStreamBufferSizeDefault(2048);
    AudioStream stream = LoadAudioStream(44100, 32, 1);
    ASSERT_TRUE(IsAudioStreamValid(stream));
    SetAudioStreamCallback(stream, recordingCallback);
    EXPECT_EQ(callbackCalls.load(), 0);  // not before the stream plays
    PlayAudioStream(stream);
    EXPECT_TRUE(IsAudioStreamPlaying(stream));
    // A period of 2048 frames at 44100 Hz lasts about 46 ms, so three calls need roughly 140 ms;
    // the 10 s are slack for a loaded machine.
    ASSERT_TRUE(waitFor([] { return callbackCalls >= 3; }, 10.0));
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(callbackFrames.load(), 2048u);
    PauseAudioStream(stream);
    EXPECT_FALSE(IsAudioStreamPlaying(stream));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a callback in flight may finish
    int paused = callbackCalls;
    // 300 ms would hold about six more periods, so a stream that kept running would raise the
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(callbackCalls.load(), paused);
    ResumeAudioStream(stream);
    EXPECT_TRUE(waitFor([&] { return callbackCalls > paused; }, 10.0));
    UnloadAudioStream(stream);  // waits for the mixer to let go of it
}

TEST_F(AudioDriver, FourAliasesPlayTogetherAndPlayAgainRestarts) {
    useDriver("dummy");
    ASSERT_TRUE(IsAudioDeviceReady());
    std::vector<float> samples(size_t(44100 * 0.6), 0.1f);  // 0.6 s
    Sound base = LoadSoundFromWave(floatWave(samples));
    ASSERT_TRUE(IsSoundValid(base));
    EXPECT_EQ(base.frameCount, samples.size());
    Sound alias[4];
    for (Sound &a : alias) {
        a = LoadSoundAlias(base);
        ASSERT_TRUE(IsSoundValid(a));
    }
    for (Sound &a : alias) PlaySound(a);
    for (Sound &a : alias) EXPECT_TRUE(IsSoundPlaying(a));
    EXPECT_FALSE(IsSoundPlaying(base));  // aliases have their own state

    // Half of the 0.6 s is over when alias 0 is replayed, so it then has about 0.3 s more to go
    // than the others. Alias 1 must still be playing here, or the replay would not overlap
    // anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(IsSoundPlaying(alias[1]));
    PlaySound(alias[0]);  // from the start again
    // Alias 1 marks the end of the first round. Had PlaySound ignored an alias that was already
    // playing, alias 0 would stop at about the same moment.
    ASSERT_TRUE(waitFor([&] { return !IsSoundPlaying(alias[1]); }, 10.0));
    EXPECT_TRUE(IsSoundPlaying(alias[0])) << "the replayed alias ended with the others";
    EXPECT_TRUE(waitFor([&] { return !IsSoundPlaying(alias[0]); }, 10.0));

    PlaySound(alias[2]);
    PauseSound(alias[2]);
    EXPECT_FALSE(IsSoundPlaying(alias[2]));
    ResumeSound(alias[2]);
    EXPECT_TRUE(IsSoundPlaying(alias[2]));
    StopSound(alias[2]);
    EXPECT_FALSE(IsSoundPlaying(alias[2]));
    ResumeSound(alias[2]);  // a stopped sound does not resume
    EXPECT_FALSE(IsSoundPlaying(alias[2]));

    UnloadSound(base);  // the aliases keep the shared samples alive
    PlaySound(alias[3]);
    EXPECT_TRUE(IsSoundPlaying(alias[3]));
    for (Sound &a : alias) UnloadSoundAlias(a);
}

TEST_F(AudioDriver, WavesOfOtherFormatsAreConverted) {
    useDriver("dummy");
    ASSERT_TRUE(IsAudioDeviceReady());
    std::vector<short> stereo16(2 * 1000, 1000);
    Sound s16 = LoadSoundFromWave(Wave{1000, 22050, 16, 2, stereo16.data()});
    // 1000 stereo frames at 22050 Hz become 1000 * 44100 / 22050 = 2000; frameCount counts frames,
    // not the 2000 shorts passed in.
    EXPECT_EQ(s16.frameCount, 2000u);  // resampled to 44.1 kHz
    std::vector<unsigned char> mono8(441, 200);
    Sound s8 = LoadSoundFromWave(Wave{441, 44100, 8, 1, mono8.data()});
    // The rate already matches, so the count stays and just the sample format changes.
    EXPECT_EQ(s8.frameCount, 441u);
    EXPECT_FALSE(IsSoundValid(LoadSoundFromWave(Wave{0, 44100, 16, 1, nullptr})));
    UnloadSound(s16);
    UnloadSound(s8);
}

TEST_F(AudioDriver, DiskDriverRecordsSamplesScaledByVolume) {
    std::string file = std::string(ORL_WORK_DIR) + "/audio_disk_out.raw";
    // A recording left by an earlier run must not be mistaken for this one's.
    std::remove(file.c_str());
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    useDriver("disk");
    ASSERT_TRUE(IsAudioDeviceReady());
    const size_t n = 3000;
    std::vector<float> ramp(n);
    // The ramp starts at 0.0003, not 0, so the first non-zero sample in the file is the first of
    // the sound. Its values all differ, which exposes lost, repeated or shifted samples.
    for (size_t i = 0; i < n; i++) ramp[i] = 0.9f * float(i + 1) / float(n);
    Sound s = LoadSoundFromWave(floatWave(ramp));
    SetSoundVolume(s, 0.5f);
    PlaySound(s);
    ASSERT_TRUE(waitFor([&] { return !IsSoundPlaying(s); }, 10.0));
    // Leaves time for the last mixed buffer to reach the file; closing the device then ends the
    // recording before it is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CloseAudioDevice();
    UnloadSound(s);

    std::ifstream in(file, std::ios::binary);
    std::vector<float> out;
    // The file is raw floats without a header, and the checks below take one float per frame.
    for (float v; in.read(reinterpret_cast<char *>(&v), sizeof v);) out.push_back(v);
    // The device writes silence until the sound starts; skip it to line the recording up with the
    // ramp.
    size_t start = 0;
    while (start < out.size() && out[start] == 0.0f) start++;
    ASSERT_GE(out.size(), start + n) << "the sound did not reach the file";
    for (size_t i = 0; i < n; i++) ASSERT_NEAR(out[start + i], 0.5f * ramp[i], 1e-6f) << "sample " << i;
    for (size_t i = start + n; i < out.size(); i++) ASSERT_EQ(out[i], 0.0f) << "after the end, sample " << i;
}

// Reads the disk driver's file and returns its samples from the first non-zero one on.
std::vector<float> recordedFrom(const std::string &file) {
    // A file that is missing or holds just silence gives an empty vector, which the caller's size
    // check catches.
    std::ifstream in(file, std::ios::binary);
    std::vector<float> out;
    for (float v; in.read(reinterpret_cast<char *>(&v), sizeof v);) out.push_back(v);
    size_t start = 0;
    while (start < out.size() && out[start] == 0.0f) start++;
    return std::vector<float>(out.begin() + long(start), out.end());
}

TEST_F(AudioDriver, DiskDriverPitchAndMasterVolume) {
    std::string file = std::string(ORL_WORK_DIR) + "/audio_disk_pitch.raw";
    std::remove(file.c_str());
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    useDriver("disk");
    ASSERT_TRUE(IsAudioDeviceReady());
    const size_t n = 4000;
    std::vector<float> ramp(n);
    for (size_t i = 0; i < n; i++) ramp[i] = 0.8f * float(i + 1) / float(n);
    Sound s = LoadSoundFromWave(floatWave(ramp));
    SetSoundPitch(s, 2.0f);  // twice as fast: every other sample
    SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.5f);
    PlaySound(s);
    ASSERT_TRUE(waitFor([&] { return !IsSoundPlaying(s); }, 10.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CloseAudioDevice();
    UnloadSound(s);
    SetMasterVolume(1.0f);
    std::vector<float> out = recordedFrom(file);
    ASSERT_GE(out.size(), n / 2);
    // At pitch 2 the 4000 samples fill 2000 output frames: out[0] is 0.5 * ramp[0] = 0.0001, and
    // out[1999] is 0.5 * ramp[3998] = 0.3999.
    for (size_t i = 0; i < n / 2; i++) ASSERT_NEAR(out[i], 0.5f * ramp[2 * i], 1e-6f) << "sample " << i;
    for (size_t i = n / 2; i < out.size(); i++) ASSERT_EQ(out[i], 0.0f) << "after the end, sample " << i;
}

TEST_F(AudioDriver, WithoutADeviceEverythingIsASilentNoOp) {
    useDriver("no_such_driver");
    EXPECT_FALSE(IsAudioDeviceReady());
    // The stream test may have raised the counter already, so compare with its value now instead
    // of with 0.
    int callsBefore = callbackCalls;
    std::vector<float> samples(1000, 0.5f);
    Sound s = LoadSoundFromWave(floatWave(samples));
    Sound a = LoadSoundAlias(s);
    EXPECT_FALSE(IsSoundValid(s));
    PlaySound(s);
    PlaySound(a);
    SetSoundVolume(s, 0.3f);
    SetSoundPitch(s, 2.0f);
    SetSoundPan(s, 0.1f);
    PauseSound(s);
    ResumeSound(s);
    EXPECT_FALSE(IsSoundPlaying(s));
    StopSound(s);
    SetAudioStreamBufferSizeDefault(2048);
    AudioStream stream = LoadAudioStream(44100, 32, 1);
    EXPECT_FALSE(IsAudioStreamValid(stream));
    SetAudioStreamCallback(stream, recordingCallback);
    PlayAudioStream(stream);
    SetAudioStreamVolume(stream, 0.5f);
    EXPECT_FALSE(IsAudioStreamPlaying(stream));
    SetMasterVolume(1.0f);
    UnloadAudioStream(stream);
    UnloadSoundAlias(a);
    UnloadSound(s);
    CloseAudioDevice();
    EXPECT_EQ(callbackCalls.load(), callsBefore);
}

}  // namespace
