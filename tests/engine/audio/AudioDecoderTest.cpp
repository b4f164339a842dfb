/*
 * Checks AudioDecoder on really encoded sound: ffmpeg makes a sine through MakeTone, the decoder
 * opens it from a path or from bytes, and the tests compare format, layout, length, level and seek
 * results with what the tone must hold. The rows of kCases drive the parameterised tests, and Opus
 * results are also held against opusfile's own counts. The later tests feed damaged, cut,
 * misdeclared and misnamed bytes. Fixture files are made once per process and shared, so tests
 * change a copy of the bytes and leave the file alone.
 */
#include "engine/audio/AudioDecoder.h"

#include "tests/engine/audio/AudioFixtures.h"

#include <opusfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::AudioDecoder;
using audio_test::Tone;

namespace {

// One row of the format table. The tone is what ffmpeg encodes; the other fields are what the
// decoder must make of it, which differs where the codec changes the rate.
struct DecodeCase {
    const char* label;
    Tone tone;
    AudioDecoder::Format format;
    int frequency;         // rate the decoder reports
    // Counted at the decoder's rate, not the tone's: Opus decodes at 48 kHz, so 44100 samples at
    // 44100 Hz come back as 48000 frames.
    long expectedFrames;   // frames the decoder must report and deliver
    // A fraction of the channel's amplitude, so 0.15 on the left level of 0.125 allows an RMS
    // error of 0.01875.
    double amplitudeTolerance;
};

// GoogleTest finds this by argument lookup and prints the label for a failing case instead of a
// dump of the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

// Reads from the current position to the end. Read counts frames while the buffers count floats,
// hence the factor of channels(). A zero or negative result ends the loop alike, so callers notice
// a failure in mid-stream only by a short result. The decoder is left at its end.
std::vector<float> DecodeAll(AudioDecoder& decoder) {
    std::vector<float> all;
    std::vector<float> chunk(1000 * decoder.channels());
    int got;
    while ((got = decoder.Read(chunk.data(), 1000)) > 0)
        all.insert(all.end(), chunk.begin(), chunk.begin() + got * decoder.channels());
    return all;
}

// Lossy codecs get a wide level tolerance and PCM a narrow one. The 8-bit row lies between: its
// steps are 1/128, so the right channel's amplitude of 0.0625 is only 8 steps high.
const DecodeCase kCases[] = {
    {"opus_mono_48k", {"libopus", "opus", 48000, 1, 48000}, AudioDecoder::Format::Opus, 48000, 48000, 0.15},
    {"opus_stereo_from_44k", {"libopus", "opus", 44100, 2, 44100}, AudioDecoder::Format::Opus, 48000, 48000, 0.15},
    {"vorbis_stereo_44k", {"libvorbis", "ogg", 44100, 2, 44100}, AudioDecoder::Format::Vorbis, 44100, 44100, 0.15},
    {"mp3_mono_44k", {"libmp3lame", "mp3", 44100, 1, 44100}, AudioDecoder::Format::Mp3, 44100, 44100, 0.15},
    {"mp3_stereo_48k", {"libmp3lame", "mp3", 48000, 2, 24000}, AudioDecoder::Format::Mp3, 48000, 24000, 0.15},
    {"wav_s16", {"pcm_s16le", "wav", 22050, 1, 22050}, AudioDecoder::Format::Wav, 22050, 22050, 0.01},
    {"wav_u8", {"pcm_u8", "wav", 8000, 2, 8000}, AudioDecoder::Format::Wav, 8000, 8000, 0.05},
    {"wav_s24", {"pcm_s24le", "wav", 48000, 2, 4800}, AudioDecoder::Format::Wav, 48000, 4800, 0.01},
    {"wav_s32", {"pcm_s32le", "wav", 44100, 1, 4410}, AudioDecoder::Format::Wav, 44100, 4410, 0.01},
    {"wav_f32", {"pcm_f32le", "wav", 44100, 2, 4410}, AudioDecoder::Format::Wav, 44100, 4410, 0.01},
    {"wav_f64", {"pcm_f64le", "wav", 16000, 1, 1600}, AudioDecoder::Format::Wav, 16000, 1600, 0.01},
};

class DecoderFormats : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecoderFormats, ReportsLayoutAndDeliversEveryFrameOfTheTone) {
    const DecodeCase& c = GetParam();
    std::string path = audio_test::MakeTone(c.tone);
    ASSERT_FALSE(path.empty());
    std::string error;
    auto decoder = AudioDecoder::OpenFile(path, &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->format(), c.format);
    EXPECT_EQ(decoder->channels(), c.tone.channels);
    EXPECT_EQ(decoder->frequency(), c.frequency);
    EXPECT_EQ(decoder->lengthFrames(), c.expectedFrames);
    std::vector<float> all = DecodeAll(*decoder);
    EXPECT_EQ(static_cast<long>(all.size() / c.tone.channels), c.expectedFrames);
    // A sine of amplitude A has an RMS of A / sqrt 2.
    for (int ch = 0; ch < c.tone.channels; ++ch) {
        std::vector<float> one;
        // Picks one channel out of the interleaved samples by starting at its index and stepping
        // by the channel count.
        for (size_t i = ch; i < all.size(); i += c.tone.channels) one.push_back(all[i]);
        // The right channel of a stereo tone is half as loud. With amplitude 0.125 the left RMS is
        // 0.0884 and the right 0.0442, far enough apart that swapped or averaged channels miss
        // even the 15% tolerance.
        const double amplitude = audio_test::ToneAmplitude(c.tone, ch);
        EXPECT_NEAR(audio_test::Rms(one.data(), one.size()), amplitude / std::sqrt(2.0), amplitude * c.amplitudeTolerance)
            << "channel " << ch;
    }
}

TEST_P(DecoderFormats, SeekLandsOnTheSameSamplesAsReadingThrough) {
    const DecodeCase& c = GetParam();
    std::string path = audio_test::MakeTone(c.tone);
    ASSERT_FALSE(path.empty());
    auto decoder = AudioDecoder::OpenFile(path);
    ASSERT_TRUE(decoder);
    // Decoding everything first gives the reference and leaves the decoder at its end, so the
    // first seek has to go backwards.
    std::vector<float> all = DecodeAll(*decoder);
    const int ch = c.tone.channels;
    // For 48000 frames the targets are 0, 16000 and 24007; the 7 avoids testing round positions
    // only. In the shortest row, 1600 frames, the last target is 807, so a window of 256 still
    // fits before the end.
    for (long target : {0L, c.expectedFrames / 3, c.expectedFrames / 2 + 7}) {
        ASSERT_TRUE(decoder->Seek(target)) << target;
        std::vector<float> window(256 * ch);
        int got = decoder->Read(window.data(), 256);
        // Read must fill the whole request right after a seek; a short first read would fail here
        // even with correct samples.
        ASSERT_EQ(got, 256) << target;
        // Lossy decoders restart from a pre-roll after a seek; the waveform must be where it was.
        const double tolerance = c.format == AudioDecoder::Format::Wav ? 1e-6 : 0.02;
        double worst = 0;
        // Both indices count floats, so the frame target is multiplied by the channel count to
        // find the same place in the full decode.
        for (int i = 0; i < 256 * ch; ++i) worst = std::max(worst, double(std::fabs(window[i] - all[target * ch + i])));
        EXPECT_LT(worst, tolerance) << "seek to " << target;
    }
    // At the end nothing more comes.
    ASSERT_TRUE(decoder->Seek(c.expectedFrames));
    std::vector<float> tail(64 * ch);
    EXPECT_EQ(decoder->Read(tail.data(), 64), 0);
}

TEST_P(DecoderFormats, BytesInMemoryDecodeLikeTheFile) {
    const DecodeCase& c = GetParam();
    std::string path = audio_test::MakeTone(c.tone);
    ASSERT_FALSE(path.empty());
    auto fromFile = AudioDecoder::OpenFile(path);
    std::string error;
    auto fromMemory = AudioDecoder::OpenMemory(audio_test::ReadBytes(path), c.tone.extension, &error);
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(fromMemory) << error;
    EXPECT_EQ(fromMemory->lengthFrames(), fromFile->lengthFrames());
    // Exact equality holds for the lossy codecs too: both decoders get the same bytes, so any
    // difference comes from the way they are fed.
    EXPECT_EQ(DecodeAll(*fromMemory), DecodeAll(*fromFile));
}

// The label becomes the end of the test name, so labels must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, DecoderFormats, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(OpusDecoder, CountsMatchOpusfilesOwn) {
    // 12345 samples are not a whole number of 20 ms packets (12 x 960 + 825), so the padding at
    // the end has to be trimmed. The other two tones are resampled to 48 kHz, where opusfile's
    // count serves as the expected value instead of a computed one.
    for (Tone tone : {Tone{"libopus", "opus", 48000, 2, 12345}, Tone{"libopus", "opus", 24000, 1, 24000},
                      Tone{"libopus", "opus", 44100, 2, 100000}}) {
        std::string path = audio_test::MakeTone(tone);
        ASSERT_FALSE(path.empty());
        int err = 0;
        OggOpusFile* reference = op_open_file(path.c_str(), &err);
        ASSERT_TRUE(reference) << err;
        long long decodedByReference = 0;
        // Room for the longest Opus packet, 120 ms or 5760 frames at 48 kHz, in two channels. The
        // size is passed in floats, but op_read_float returns samples per channel, so its results
        // add up to frames.
        std::vector<float> buffer(11520);
        int got;
        while ((got = op_read_float(reference, buffer.data(), int(buffer.size()), nullptr)) > 0) decodedByReference += got;
        auto decoder = AudioDecoder::OpenFile(path);
        ASSERT_TRUE(decoder);
        EXPECT_EQ(decoder->lengthFrames(), op_pcm_total(reference, -1)) << path;
        EXPECT_EQ(decoder->channels(), op_channel_count(reference, -1)) << path;
        EXPECT_EQ(static_cast<long long>(DecodeAll(*decoder).size() / decoder->channels()), decodedByReference) << path;
        op_free(reference);
    }
}

// Bytes that are not a sound of ours, or are broken, give an error and never a crash.
TEST(DecoderInput, DamagedOrForeignBytesAreRefused) {
    std::string wav = audio_test::MakeTone({"pcm_s16le", "wav", 8000, 1, 800});
    std::string opus = audio_test::MakeTone({"libopus", "opus", 48000, 1, 4800});
    std::string ogg = audio_test::MakeTone({"libvorbis", "ogg", 44100, 1, 4410});
    ASSERT_FALSE(wav.empty());
    ASSERT_FALSE(opus.empty());
    ASSERT_FALSE(ogg.empty());
    auto wavBytes = audio_test::ReadBytes(wav);
    auto opusBytes = audio_test::ReadBytes(opus);
    auto oggBytes = audio_test::ReadBytes(ogg);

    // Takes the bytes by value, so each case damages its own copy and the source stays whole for
    // the next. The patch must fit inside the bytes, as nothing is grown.
    auto patched = [](std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
        std::copy(with.begin(), with.end(), bytes.begin() + at);
        return bytes;
    };
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* hint;
    };
    // Offsets follow the standard headers. In the WAV, 20 is the format tag, 22 the channel count
    // and 34 the bits per sample. An Ogg page header takes 27 bytes plus one segment entry here,
    // so the first packet starts at 28 and the channel count is at 37 for Opus and 39 for Vorbis.
    // Changing it also leaves the page checksum wrong.
    std::vector<Case> cases = {
        {"empty", {}, "wav"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "ogg"},
        {"riff_header_only", std::vector<uint8_t>(wavBytes.begin(), wavBytes.begin() + 12), "wav"},
        {"wav_cut_in_format", std::vector<uint8_t>(wavBytes.begin(), wavBytes.begin() + 24), "wav"},
        {"wav_zero_channels", patched(wavBytes, 22, {0, 0}), "wav"},
        {"wav_adpcm", patched(wavBytes, 20, {2, 0}), "wav"},
        {"wav_odd_bits", patched(wavBytes, 34, {12, 0}), "wav"},
        {"ogg_page_header_only", std::vector<uint8_t>(opusBytes.begin(), opusBytes.begin() + 27), "opus"},
        {"opus_head_damaged", patched(opusBytes, 37, {0}), "opus"},
        {"vorbis_head_damaged", patched(oggBytes, 39, {0}), "ogg"},
    };
    for (auto& c : cases) {
        std::string error;
        auto decoder = AudioDecoder::OpenMemory(c.bytes, c.hint, &error);
        EXPECT_FALSE(decoder) << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
        // The hint becomes the extension, as in bad-text.ogg, so the file is named in line with
        // the hint used in memory.
        std::string path = audio_test::WriteBytes(std::string("bad-") + c.label + "." + c.hint, c.bytes);
        // Opened without an error pointer, so refusal must also work when the caller wants no
        // message.
        EXPECT_FALSE(AudioDecoder::OpenFile(path)) << c.label;
    }
    EXPECT_FALSE(AudioDecoder::OpenFile(audio_test::SharedDir().path() + "/missing.ogg"));
}

// A file cut short plays what it holds: the length is what the bytes carry, reads end early.
TEST(DecoderInput, TruncatedFilesDeliverWhatTheyHold) {
    struct Case {
        Tone tone;
        double keep;
    };
    for (const Case& c : {Case{{"pcm_s16le", "wav", 8000, 2, 8000}, 0.5}, Case{{"libopus", "opus", 48000, 1, 48000}, 0.5},
                          Case{{"libvorbis", "ogg", 44100, 2, 44100}, 0.6}, Case{{"libmp3lame", "mp3", 44100, 1, 44100}, 0.5}}) {
        std::string path = audio_test::MakeTone(c.tone);
        ASSERT_FALSE(path.empty());
        auto bytes = audio_test::ReadBytes(path);
        bytes.resize(static_cast<size_t>(bytes.size() * c.keep));
        std::string error;
        auto decoder = AudioDecoder::OpenMemory(bytes, c.tone.extension, &error);
        if (!decoder) continue;  // refusing a cut stream is as good as playing its start
        std::vector<float> all = DecodeAll(*decoder);
        long frames = static_cast<long>(all.size() / decoder->channels());
        // The full length is converted to the decoder's rate, multiplying before dividing to keep
        // whole numbers exact. The cut stream must give strictly fewer frames than that.
        EXPECT_LT(frames, c.tone.samples * decoder->frequency() / c.tone.sampleRate) << path;
        // Only WAV is held to reporting exactly the frames it delivers after a cut; for the
        // compressed formats the reported length is not compared.
        if (decoder->format() == AudioDecoder::Format::Wav) {
            EXPECT_EQ(frames, decoder->lengthFrames());
        }
    }
}

// A WAV header that claims more data than the file holds is taken at what is there.
TEST(DecoderInput, WavDataSizeBeyondTheFileIsClamped) {
    std::string path = audio_test::MakeTone({"pcm_s16le", "wav", 8000, 1, 800});
    ASSERT_FALSE(path.empty());
    auto bytes = audio_test::ReadBytes(path);
    // Find the data chunk and make it claim 0x7fffffff bytes.
    for (size_t i = 12; i + 8 <= bytes.size(); ++i) {
        // The search goes byte by byte and stops at the first match. The loop bound leaves room
        // for the four size bytes after the tag.
        if (std::equal(bytes.begin() + i, bytes.begin() + i + 4, "data")) {
            // WAV sizes are little-endian, so the low byte comes first and 0x7f last.
            bytes[i + 4] = 0xff, bytes[i + 5] = 0xff, bytes[i + 6] = 0xff, bytes[i + 7] = 0x7f;
            break;
        }
    }
    auto decoder = AudioDecoder::OpenMemory(bytes, "wav");
    ASSERT_TRUE(decoder);
    // 800 mono 16-bit frames are the 1600 bytes present. Trusting the header would give 1073741823
    // frames.
    EXPECT_EQ(decoder->lengthFrames(), 800);
}

// The second argument of OpenMemory is only a hint: when it contradicts the bytes, the bytes
// decide.
TEST(DecoderSniff, FormatIsToldByContentBeforeExtension) {
    std::string opus = audio_test::MakeTone({"libopus", "opus", 48000, 1, 4800});
    std::string wav = audio_test::MakeTone({"pcm_s16le", "wav", 8000, 1, 800});
    ASSERT_FALSE(opus.empty());
    ASSERT_FALSE(wav.empty());
    // Named as something else, still opened as what they are.
    auto misnamedOpus = AudioDecoder::OpenMemory(audio_test::ReadBytes(opus), "mp3");
    auto misnamedWav = AudioDecoder::OpenMemory(audio_test::ReadBytes(wav), "ogg");
    ASSERT_TRUE(misnamedOpus);
    ASSERT_TRUE(misnamedWav);
    EXPECT_EQ(misnamedOpus->format(), AudioDecoder::Format::Opus);
    EXPECT_EQ(misnamedWav->format(), AudioDecoder::Format::Wav);
}

}  // namespace
