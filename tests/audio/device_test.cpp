// The sounds on a real (SDL dummy or disk) audio device: loading, the gun-shot aliases, and the
// settings volume reaching both the engine and the effects.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound.h"
#include "data/settings.h"

namespace {

// Publishes zero volume with the engine, and every other flag, off. Used before a device starts
// and after each use, so no engine sound carries over between tests.
void silenceEngine() { publishSound(0, 0, 0, 0, false, false, false); }

// One device serves the whole suite, and the tests share its global sounds, so a test that changes
// an alias has to stop it and restore its pitch.
class DummyDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must come before the device is started, because SDL reads the driver name when its audio
        // is initialised; the 1 replaces a value already in the environment.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        silenceEngine();
        startAudio();  // as the game starts it: on a thread of its own, joined before the first sound
        finishAudioStart();
    }
    static void TearDownTestSuite() { shutdownAudio(); }
};

TEST_F(DummyDevice, StartsTheEngineStreamAndLoadsEveryEffect) {
    ASSERT_TRUE(IsAudioDeviceReady());
    EXPECT_TRUE(IsAudioStreamValid(engineStream));
    EXPECT_TRUE(IsAudioStreamPlaying(engineStream));
    // The expected frames are the effect's length times 44100: 110250 is 2.5 s of explosion, 4410
    // is 0.1 s of hit.
    struct Case {
        const char *name;
        const Sound &s;
        unsigned frames;
    } cases[] = {{"explosion", sndExplosion, 110250},
                 {"splash", sndSplash, 57330},
                 {"pop", sndPop, 8820},
                 {"ding", sndDing, 19845},
                 {"hit", sndHit, 4410},
                 {"land", sndLand, 26460}};
    for (const Case &c : cases) {
        EXPECT_TRUE(IsSoundValid(c.s)) << c.name;
        EXPECT_EQ(c.s.frameCount, c.frames) << c.name;
    }
    // Each alias carries its own frame count, so all four of both guns are checked: 3087 frames
    // are 0.07 s, 5292 are 0.12 s.
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(IsSoundValid(sndMg[i])) << "machine gun " << i;
        EXPECT_EQ(sndMg[i].frameCount, 3087u) << "machine gun " << i;
        EXPECT_TRUE(IsSoundValid(sndCannon[i])) << "cannon " << i;
        EXPECT_EQ(sndCannon[i].frameCount, 5292u) << "cannon " << i;
    }
}

TEST_F(DummyDevice, FourQuickShotsOverlapOnFourAliasesAndTheFifthReusesTheFirst) {
    S.volume = 100;
    for (bool cannon : {false, true}) {
        Sound *alias = cannon ? sndCannon : sndMg;
        for (int i = 0; i < 4; i++) {
            StopSound(alias[i]);
            SetSoundPitch(alias[i], 1e-5f);  // slowed so the shots outlast the test
        }
        // Starting at 0 makes shot n land on alias n. After shot 2, aliases 0 to 2 must play while
        // alias 3 is still silent.
        sndIdx = 0;
        for (int shot = 0; shot < 4; shot++) {
            playGunShot(cannon);
            for (int i = 0; i < 4; i++)
                EXPECT_EQ(IsSoundPlaying(alias[i]), i <= shot)
                    << (cannon ? "cannon" : "gun") << " shot " << shot << " alias " << i;
        }
        // Four shots bring the index round from 3 to 0 again.
        EXPECT_EQ(sndIdx, 0);
        // Stopped first, because the alias is still playing from the first shot; only the fifth
        // shot can then make it play again.
        StopSound(alias[0]);
        playGunShot(cannon);
        EXPECT_TRUE(IsSoundPlaying(alias[0]))
            << (cannon ? "cannon" : "gun") << ": the fifth shot did not reuse the first alias";
        EXPECT_EQ(sndIdx, 1);
        // Puts the normal pitch back, or later shots from these shared aliases would stay slowed
        // almost to a standstill.
        for (int i = 0; i < 4; i++) {
            StopSound(alias[i]);
            SetSoundPitch(alias[i], 1);
        }
    }
}

TEST(SoundHandOff, PublishStoresEveryFieldAndKeepsTheMasterVolumeAtOne) {
    // Between them the rows give each flag both values and use the kinds 0, 1 and 2, so a swapped
    // or dropped field shows.
    struct Case {
        float vol, thr, spd;
        int kind;
        bool on, ab, warn;
    } cases[] = {{0.49f, 0.8f, 55, 1, true, true, false},
                 {0, 0.1f, 3, 2, false, false, true},
                 {0.7f, 1, 260, 0, true, false, true}};
    for (const Case &c : cases) {
        // Set away from 1 so that the check below proves publishSound() itself brings it back.
        SetMasterVolume(0.3f);
        publishSound(c.vol, c.thr, c.spd, c.kind, c.on, c.ab, c.warn);
        EXPECT_EQ(SY.vol.load(), c.vol);
        EXPECT_EQ(SY.thr.load(), c.thr);
        EXPECT_EQ(SY.spd.load(), c.spd);
        EXPECT_EQ(SY.kind.load(), c.kind);
        EXPECT_EQ(SY.on.load(), c.on ? 1 : 0);
        EXPECT_EQ(SY.ab.load(), c.ab ? 1 : 0);
        EXPECT_EQ(SY.warn.load(), c.warn ? 1 : 0);
        EXPECT_EQ(GetMasterVolume(), 1.0f);
    }
    silenceEngine();
}

// Records 0.4 s of the device's output to a raw float file through SDL's disk driver.
std::vector<float> recordWithVolume(int volume, const std::string &file) {
    std::string path = std::string(ORL_WORK_DIR) + "/" + file;
    // Removes an earlier recording, so that a run which writes nothing cannot pass on old samples.
    std::remove(path.c_str());
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    S.volume = volume;
    silenceEngine();
    initAudio();
    EXPECT_TRUE(IsAudioDeviceReady());
    // The engine gets its volume already scaled: a setting of 100 gives 0.7 and 0 gives 0. The two
    // effects below are passed no settings volume, so they have to take it from S themselves.
    publishSound(S.volume / 100.0f * 0.7f, 1, 100, 0, true, false, true);
    playSfx(sndExplosion, 1);
    playGunShot(false);
    // The device is fed on its own thread, so sound is recorded while this one sleeps.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    silenceEngine();
    // Shut down before the file is opened below, so the recording is complete when it is read.
    shutdownAudio();

    std::vector<float> samples;
    // With no file the result stays empty, and the callers' size checks report it.
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        float buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, sizeof(float), 4096, f)) > 0) samples.insert(samples.end(), buf, buf + n);
        std::fclose(f);
    }
    return samples;
}

TEST(DiskDevice, SettingsVolumeZeroSilencesEngineAndEffects) {
    // The loud run comes first as proof that the recording works and carries sound; without it,
    // all zeros in the muted run would prove nothing.
    std::vector<float> loud = recordWithVolume(100, "audio_volume100.raw");
    ASSERT_GT(loud.size(), 4410u) << "the disk driver recorded nothing";
    float peak = 0;
    for (float x : loud) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.1f);

    std::vector<float> muted = recordWithVolume(0, "audio_volume0.raw");
    ASSERT_GT(muted.size(), 4410u) << "the disk driver recorded nothing";
    // A fatal check, so the first sample that is not zero ends the test instead of thousands being
    // reported.
    for (std::size_t i = 0; i < muted.size(); i++) ASSERT_EQ(muted[i], 0.0f) << "sample " << i;
}

}  // namespace
