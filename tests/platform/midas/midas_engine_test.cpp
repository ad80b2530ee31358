/*
 * Runs the module engine on a small module written to a temporary folder. The fixture writes the
 * module, resets the engine and loads it, and TearDown frees it after each test. RenderTicks
 * renders one tick at a time and then reads the song's status, so tests see position, row and loop
 * count between ticks. The tests cover song info, playing through every position, suspend and
 * resume, stopping, and refusing files that are no module.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "midas_engine.h"
#include "scratch_file.h"
#include "test_module.h"

namespace {

const int Rate = 44100;
// 44100 / 50 gives 882 frames a tick.
const int TickFrames = Rate / 50; // 125 BPM: 50 ticks a second

struct EngineFixture : ::testing::Test {
    ScopedTempFolder folder;
    std::string path;
    MidasEngine engine;
    MidasTune *tune = nullptr;

    void SetUp() override
    {
        path = folder.File("test.mod");
        ASSERT_TRUE(WriteTestModule(path, "Test Tune", 4, 1));
        MidasEngineReset(&engine);
        tune = MidasEngineLoad(path.c_str());
        ASSERT_NE(tune, nullptr);
    }
    void TearDown() override
    {
        MidasEngineFree(&engine, tune);
    }
    MidasSongStatus RenderTicks(int ticks, std::vector<short> *sound = nullptr)
    {
        // The buffer holds two samples a frame, 1764 shorts, and is reused for every tick.
        std::vector<short> samples(TickFrames * 2);
        for (int i = 0; i < ticks; ++i) {
            MidasEngineRender(&engine, samples.data(), TickFrames);
            if (sound)
                sound->insert(sound->end(), samples.begin(), samples.end());
        }
        // The status is read after the last tick, so it reports where playing has got to.
        MidasSongStatus status;
        MidasEngineStatus(tune, &status);
        return status;
    }
};

bool Silent(const std::vector<short> &samples)
{
    for (short s : samples)
        if (s != 0)
            return false;
    return true;
}

TEST_F(EngineFixture, ReportsTheNameAndLengthOfTheModule)
{
    MidasSongInfo info;
    ASSERT_EQ(MidasEngineInfo(tune, &info), 0);
    EXPECT_STREQ(info.songName, "Test Tune");
    EXPECT_EQ(info.songLength, 4);
    EXPECT_EQ(info.numPatterns, 4);
    EXPECT_EQ(info.numChannels, 4);
}

TEST_F(EngineFixture, PlayingAdvancesThroughEveryPositionAndCountsTheLoopAtTheEnd)
{
    ASSERT_EQ(MidasEnginePlay(&engine, tune), 0);
    // Each position lasts one row of one tick: four positions, then the song
    // starts over, which the loop count reports.
    std::vector<int> seen;
    MidasSongStatus status = {};
    // The loop stops at the first counted loop or after 50 ticks, one second of sound, so the test
    // ends even if the song never loops.
    for (int tick = 0; tick < 50 && status.songLoopCount == 0; ++tick) {
        status = RenderTicks(1);
        // Each position is recorded only when it changes, so seen holds the positions in the order
        // visited.
        if (seen.empty() || seen.back() != status.position)
            seen.push_back(status.position);
    }
    EXPECT_GT(status.songLoopCount, 0);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EngineFixture, SuspendHoldsThePlaceAndSilencesAndResumeGoesOn)
{
    ASSERT_EQ(MidasEnginePlay(&engine, tune), 0);
    std::vector<short> sound;
    MidasSongStatus before = RenderTicks(2, &sound);
    EXPECT_FALSE(Silent(sound));

    // The engine's flag is set directly here, with no call.
    engine.suspended = 1;
    sound.clear();
    MidasSongStatus held = RenderTicks(3, &sound);
    EXPECT_TRUE(Silent(sound));
    EXPECT_EQ(held.position, before.position);
    EXPECT_EQ(held.row, before.row);

    engine.suspended = 0;
    MidasSongStatus after = RenderTicks(1);
    // One more tick moves one position, and % 4 wraps from the last position back to 0.
    EXPECT_EQ(after.position, (before.position + 1) % 4);
}

TEST_F(EngineFixture, StopAndFreeLeaveNothingPlaying)
{
    ASSERT_EQ(MidasEnginePlay(&engine, tune), 0);
    RenderTicks(1);
    EXPECT_EQ(MidasEngineStop(&engine, tune), 0);
    EXPECT_EQ(engine.playing, nullptr);
    // A second stop with nothing playing returns -1.
    EXPECT_EQ(MidasEngineStop(&engine, tune), -1);
    std::vector<short> sound;
    RenderTicks(1, &sound);
    EXPECT_TRUE(Silent(sound));
    // Playing again starts from the top.
    ASSERT_EQ(MidasEnginePlay(&engine, tune), 0);
    EXPECT_EQ(RenderTicks(1).position, 0);
}

TEST(MidasEngine, RefusesWhatIsNoModule)
{
    ScopedTempFolder folder;
    std::string path = folder.File("not a module.mod");
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("this is plain text, not music", file);
    fclose(file);
    // Text that is no module and a missing file both give nullptr.
    EXPECT_EQ(MidasEngineLoad(path.c_str()), nullptr);
    EXPECT_EQ(MidasEngineLoad(folder.File("no such file.mod").c_str()), nullptr);
}

} // namespace
