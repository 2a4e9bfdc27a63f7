/*
 * Tests the script class Sound against a generated sine WAV. It covers playback state, volume and
 * pan, loading a sound by id from an XML sound list, and what happens when a sound cannot be
 * loaded. Each test writes its files into a fresh game folder and runs a three-frame script
 * through Outcome, which returns the printed log for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/game_dir.h"
#include "tests/sound/test_sounds.h"

namespace brelt::test {
namespace {

void WriteWav(const GameDir& game, const std::string& name) {
    // Two seconds: still playing when the script looks.
    const std::vector<uint8_t> wav = vell::test::MakeWav(vell::test::Sine(440, 0.5, 22050, 44100), 1, 22050);
    game.Write(name, std::string(wav.begin(), wav.end()));
}

std::string Outcome(const GameDir& game, const std::u16string& script) {
    game.WriteScript("start.nut", script);
    // Three frames are enough because every script here runs to its end without a suspend of its
    // own.
    const RunResult run = game.Run("--frames 3");
    EXPECT_EQ(run.status, 0) << run.err;
    return game.Log();
}

TEST(SoundClass, PlaysAFileAndReadsItsStateBack) {
    GameDir game;
    WriteWav(game, "beep.wav");
    EXPECT_EQ(Outcome(game, u"local s = Sound(\"beep.wav\");\n"
                            u"print(s.IsLoaded() + \" \" + s.IsPlaying() + \"\\n\");\n"
                            u"s.Play(); s.Play(); print(s.IsPlaying() + \" \" + s.IsPaused() + \"\\n\");\n"
                            u"s.SetVolume(40); s.SetPan(-30); print(s.GetVolume() + \" \" + s.GetPan() + \"\\n\");\n"
                            u"s.SetVolume(150); s.SetPan(-101); print(s.GetVolume() + \" \" + s.GetPan() + \"\\n\");\n"
                            u"s.Pause(); print(s.IsPlaying() + \" \" + s.IsPaused() + \"\\n\");\n"
                            u"s.Play(); print(s.IsPlaying() + \" \" + s.IsPaused() + \"\\n\");\n"
                            u"s.Stop(); print(s.IsPlaying() + \" \" + s.IsPaused() + \"\\n\");\n"
                            u"s.Replay(); print(s.IsPlaying() + \"\\n\");\n"
                            u"s.Loop(); s.Stop(); print(s.IsPlaying() + \"\\n\");\n"),
              "1 0\n1 0\n40 -30\n150 -101\n0 1\n1 0\n0 0\n1\n0\n");
}

TEST(SoundClass, TakesASoundByNumberFromASoundList) {
    GameDir game;
    WriteWav(game, "a.wav");
    game.Write("list.xml",
               "<list><sounds><sound id=\"6\"><path>a.wav</path><volume>50</volume><pan>-20</pan></sound>"
               "</sounds></list>");
    EXPECT_EQ(Outcome(game, u"local s = Sound(\"list.xml\", 6);\n"
                            u"print(s.IsLoaded() + \" \" + s.GetVolume() + \" \" + s.GetPan() + \"\\n\");\n"
                            u"s.Play(); print(s.IsPlaying() + \"\\n\");\n"),
              "1 50 -20\n1\n");
}

TEST(SoundClass, WhatCannotBeLoadedIsSilentNotAnError) {
    GameDir game;
    game.Write("list.xml", "<list><sounds><sound id=\"1\"><path>missing.wav</path></sound></sounds></list>");
    game.Write("broken.wav", "RIFF....WAVEfmt ");
    const std::string silent = "0 0 0\n";
    // Each of the five, whether a missing file, a bad header, a list entry whose file is missing,
    // an id absent from the list or a missing list, constructs without throwing. Each takes every
    // call, and still reads not loaded, not playing and volume 0 after SetVolume(50).
    EXPECT_EQ(Outcome(game, u"foreach (s in [Sound(\"missing.wav\"), Sound(\"broken.wav\"), Sound(\"list.xml\", 1),\n"
                            u"               Sound(\"list.xml\", 2), Sound(\"nolist.xml\", 1)]) {\n"
                            u"  s.SetVolume(50); s.Play(); s.Loop(); s.Replay();\n"
                            u"  print(s.IsLoaded() + \" \" + s.IsPlaying() + \" \" + s.GetVolume() + \"\\n\");\n}\n"),
              silent + silent + silent + silent + silent);
}

}  // namespace
}  // namespace brelt::test
