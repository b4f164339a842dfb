// The build-time narration: real speech from espeak-ng, encoded to Opus, and word timings that
// say where each word really is in the sound.

#include <opusfile.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Process.h"
#include "testing/servers/TempFolder.h"

namespace {

const std::string kScript = std::string(PB_SOURCE_DIR) + "/samples/tools/narrate.py";
const std::vector<std::string> kWords{"One", "little", "star,", "two", "little", "stars.", "Good", "night!"};

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

float F32(const nlohmann::json& tagged) { return tagged.at("$f32").get<float>(); }

// Made once: the narration of kWords with its picture and word mesh.
struct Narration {
    pbtest::TempFolder dir{"pb-narration"};
    int status = -1;
    std::shared_ptr<engine::AudioClip> clip;
    nlohmann::json timings, words;
    std::vector<float> pcm;  // mono

    Narration() {
        std::string text;
        for (const std::string& w : kWords) text += w + " ";
        status = engine::Process::Run({PB_PYTHON, kScript, "--text", text, "--name", "stars", "--out", dir.path(),
                                       "--picture"});
        if (status != 0) return;
        std::string error;
        clip = engine::AudioClip::LoadFromFile(dir / "stars.opus", false, &error);
        timings = ReadJson(dir / "stars.timings.json");
        words = ReadJson(dir / "stars.words.json");
        if (clip) {
            pcm.resize(static_cast<size_t>(clip->samples()) * clip->channels());
            clip->GetData(pcm, 0);
        }
    }

    // Root mean square level of [from, to) seconds.
    double Level(double from, double to) const {
        const int rate = clip->frequency();
        const size_t a = static_cast<size_t>(std::max(0.0, from) * rate);
        const size_t b = std::min(pcm.size(), static_cast<size_t>(to * rate));
        double sum = 0.0;
        for (size_t i = a; i < b; ++i) sum += double(pcm[i]) * pcm[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
};

Narration& Made() {
    static Narration n;
    return n;
}

TEST(Narration, SpeaksTheTextIntoAnOpusClipWhoseLengthTheReferenceDecoderAgreesWith) {
    Narration& n = Made();
    ASSERT_EQ(n.status, 0);
    ASSERT_TRUE(n.clip);
    int error = 0;
    OggOpusFile* reference = op_open_file((n.dir / "stars.opus").c_str(), &error);
    ASSERT_NE(reference, nullptr) << error;
    const ogg_int64_t total = op_pcm_total(reference, -1);
    op_free(reference);
    EXPECT_EQ(n.clip->frequency(), 48000);
    EXPECT_EQ(n.clip->samples(), total);
    // Real speech: a few seconds for eight words, not a blip or silence.
    EXPECT_GT(n.clip->length(), 2.0f);
    EXPECT_LT(n.clip->length(), 12.0f);
}

TEST(Narration, GivesEachWordATimingInReadingOrderInsideTheClip) {
    Narration& n = Made();
    ASSERT_EQ(n.status, 0);
    ASSERT_EQ(n.timings.size(), kWords.size());
    float last = 0.0f;
    for (size_t i = 0; i < kWords.size(); ++i) {
        const nlohmann::json& t = n.timings[i];
        SCOPED_TRACE(kWords[i]);
        EXPECT_EQ(t.at("word"), kWords[i]);
        EXPECT_GE(F32(t.at("from")), last);
        EXPECT_GT(F32(t.at("to")), F32(t.at("from")));
        last = F32(t.at("to"));
    }
    EXPECT_LE(last, n.clip->length());
}

// The timings come from the sound itself: every word's span is loud, and the pause after a
// sentence (between "stars." and "Good") is quiet.
TEST(Narration, WordTimingsMatchWhereTheSpeechIsLoudAndThePausesQuiet) {
    Narration& n = Made();
    ASSERT_EQ(n.status, 0);
    ASSERT_TRUE(n.clip);
    const double edge = 0.02;  // the codec smears a word's edges a little
    double quietest = 1.0;
    for (const nlohmann::json& t : n.timings)
        quietest = std::min(quietest, n.Level(F32(t.at("from")) + edge, F32(t.at("to")) - edge));
    const double pause = n.Level(F32(n.timings[5].at("to")) + edge, F32(n.timings[6].at("from")) - edge);
    const double lead = n.Level(0.0, F32(n.timings[0].at("from")) - edge);
    EXPECT_GT(quietest, 0.01);
    EXPECT_LT(pause, quietest / 10.0);
    EXPECT_LT(lead, quietest / 10.0);
}

TEST(Narration, DrawsTheTextWithOneQuadPerWordCarryingItsIndex) {
    Narration& n = Made();
    ASSERT_EQ(n.status, 0);
    EXPECT_TRUE(std::ifstream(n.dir / "stars_text.png").good());
    const nlohmann::json& vertices = n.words.at("vertices");
    const nlohmann::json& uv0 = n.words.at("uv0");
    const nlohmann::json& uv1 = n.words.at("uv1");
    ASSERT_EQ(vertices.size(), 4 * kWords.size());
    ASSERT_EQ(uv0.size(), vertices.size());
    ASSERT_EQ(uv1.size(), vertices.size());
    ASSERT_EQ(n.words.at("indices").size(), 1u);
    EXPECT_EQ(n.words.at("indices")[0].size(), 6 * kWords.size());
    for (size_t v = 0; v < vertices.size(); ++v) {
        EXPECT_EQ(uv1[v].at("$v2")[0].get<int>(), static_cast<int>(v / 4));
        for (int k = 0; k < 2; ++k) {
            const float uv = uv0[v].at("$v2")[k].get<float>();
            EXPECT_GE(uv, -0.01f);
            EXPECT_LE(uv, 1.01f);
        }
    }
}

TEST(Narration, StopsNamingThePackageWhenTheSpeechSynthesiserIsMissing) {
    pbtest::TempFolder out("pb-narration-missing");
    // A PATH without espeak-ng (and Debian's own python, which needs nothing on PATH to start); the
    // error goes to a file the test reads.
    const std::string command = "PATH='" + out.path() + "' /usr/bin/python3 '" + kScript +
                                "' --text Hello --name x --out '" + out.path() + "' 2>'" + (out / "err.txt") + "'";
    EXPECT_EQ(engine::Process::Run({"/bin/sh", "-c", command}), 1);
    std::ifstream err(out / "err.txt");
    const std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("Debian package 'espeak-ng'"), std::string::npos) << message;
    EXPECT_FALSE(std::ifstream(out / "x.opus").good());
}

}  // namespace
