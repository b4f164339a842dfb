/*
 * Builds sounds from sample callbacks or decoders and hands their samples to the mixer. A clip
 * either holds all its floats in data_ or, when streamed, keeps a reader, a seek callback and
 * perhaps the decoder behind them. The loaders open a decoder and pass it to FromDecoder, which
 * streams through Create or decodes everything at once. Read, GetData, SetData and Destroy take
 * the same mutex, and Destroy empties the clip under it, so later reads find destroyed_ set and
 * return nothing.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace engine {

namespace {

// Counted in frames: a stereo reader is asked for 4096 * 2 = 8192 floats at a time.
constexpr int kDecodeChunkFrames = 4096;

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool stream, PCMReaderCallback pcmReader,
                                             PCMSetPositionCallback pcmSetPosition) {
    if (lengthSamples <= 0 || channels <= 0 || channels > kMaxChannels || frequency <= 0) {
        Log::Error("AudioClip \"" + name + "\": invalid length " + std::to_string(lengthSamples) + ", channels " +
                   std::to_string(channels) + " or frequency " + std::to_string(frequency));
        return nullptr;
    }
    // The total float count has to fit an int. 1,200,000,000 stereo frames would make 2.4 billion
    // floats and are refused; the cast keeps the product itself from overflowing. A stream never
    // holds them all, so it is exempt.
    if (!stream && static_cast<int64_t>(lengthSamples) * channels > INT_MAX) {
        Log::Error("AudioClip \"" + name + "\": too long to hold decoded");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->name_ = std::move(name);
    clip->samples_ = lengthSamples;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->streamed_ = stream;
    if (stream) {
        clip->reader_ = std::move(pcmReader);
        clip->setPosition_ = std::move(pcmSetPosition);
        return clip;
    }
    // Zeroed first, so whatever the reader leaves unwritten is silence.
    clip->data_.assign(static_cast<size_t>(lengthSamples) * channels, 0.0f);
    if (pcmReader) {
        // 10,000 frames are read as 4096, 4096 and 1808. The reader is not positioned first, so it
        // must already stand at the start.
        for (int64_t frame = 0; frame < lengthSamples; frame += kDecodeChunkFrames) {
            int frames = static_cast<int>(std::min<int64_t>(kDecodeChunkFrames, lengthSamples - frame));
            pcmReader(clip->data_.data() + frame * channels, frames * channels);
        }
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromDecoder(std::unique_ptr<AudioDecoder> decoder, std::string name, bool stream,
                                                  std::string* error) {
    if (!decoder) {
        // Keeps a reason that an earlier open call has already left there.
        if (error && error->empty()) *error = "no decoder";
        return nullptr;
    }
    const int channels = decoder->channels();
    const int frequency = decoder->frequency();
    const int64_t declared = decoder->lengthFrames();
    // Streaming needs a length known in advance that fits an int. Otherwise the clip is decoded
    // whole even though a stream was asked for, and isStreamed() says false.
    if (stream && declared > 0 && declared <= INT_MAX) {
        // The callbacks borrow the decoder and the clip owns it. Moving the unique_ptr into the
        // clip leaves the object where it is, so the pointer stays good until Destroy takes
        // callbacks and decoder away together.
        AudioDecoder* raw = decoder.get();
        auto clip = Create(std::move(name), static_cast<int>(declared), channels, frequency, true,
                           [raw, channels](float* data, int length) { raw->Read(data, length / channels); },
                           [raw](int position) { raw->Seek(position); });
        if (clip) clip->decoder_ = std::move(decoder);
        return clip;
    }
    // Decoded whole: grow with what really comes out rather than trusting a header's count.
    if (channels <= 0 || channels > kMaxChannels || frequency <= 0) {
        if (error) *error = "unsupported channel count or rate";
        return nullptr;
    }
    std::vector<float> samples;
    // The declared length is only a hint: below 2^26 floats (256 MiB) it saves reallocations,
    // above that the vector grows as samples arrive.
    if (declared > 0 && declared * channels < (int64_t{1} << 26)) samples.reserve(static_cast<size_t>(declared) * channels);
    // Keeps the float count within an int; in stereo the limit is 1,073,741,823 frames, and
    // anything beyond is cut off.
    const int64_t maxFrames = INT_MAX / channels;
    std::vector<float> chunk(static_cast<size_t>(kDecodeChunkFrames) * channels);
    int64_t total = 0;
    while (total < maxFrames) {
        int want = static_cast<int>(std::min<int64_t>(kDecodeChunkFrames, maxFrames - total));
        int got = decoder->Read(chunk.data(), want);
        if (got <= 0) break;
        // Only the frames just delivered: the rest of the chunk may still hold older ones.
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got) * channels);
        total += got;
    }
    if (total == 0) {
        if (error) *error = "no samples decoded";
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->name_ = std::move(name);
    clip->samples_ = static_cast<int>(total);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->data_ = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::string& path, bool stream, std::string* error) {
    std::string why;
    auto decoder = AudioDecoder::OpenFile(path, &why);
    size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    size_t dot = name.rfind('.');
    // "music/theme.intro.ogg" gives "theme.intro". A name whose only dot comes first, such as
    // ".ogg", is kept whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    auto clip = decoder ? FromDecoder(std::move(decoder), name, stream, &why) : nullptr;
    if (!clip && error) *error = why;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::vector<uint8_t> bytes, std::string name,
                                                     std::string_view extensionHint, bool stream, std::string* error) {
    std::string why;
    auto decoder = AudioDecoder::OpenMemory(std::move(bytes), extensionHint, &why);
    auto clip = decoder ? FromDecoder(std::move(decoder), std::move(name), stream, &why) : nullptr;
    if (!clip && error) *error = why;
    return clip;
}

AudioClip::~AudioClip() { Destroy(); }

void AudioClip::RequestDestroy(bool) { Destroy(); }

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    std::lock_guard lock(mutex_);
    if (destroyed_ || streamed_ || offsetSamples < 0) return false;
    size_t start = static_cast<size_t>(offsetSamples) * channels_;
    // Compared by subtraction, so a huge size cannot wrap around. With 100 stereo frames (200
    // floats) and offset 90, start is 180 and at most 20 floats fit; asking for more copies
    // nothing.
    if (start > data_.size() || data.size() > data_.size() - start) return false;
    std::copy_n(data_.begin() + static_cast<ptrdiff_t>(start), data.size(), data.begin());
    return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    std::lock_guard lock(mutex_);
    if (destroyed_ || streamed_ || offsetSamples < 0) return false;
    size_t start = static_cast<size_t>(offsetSamples) * channels_;
    if (start > data_.size() || data.size() > data_.size() - start) return false;
    std::copy(data.begin(), data.end(), data_.begin() + static_cast<ptrdiff_t>(start));
    return true;
}

void AudioClip::Destroy() {
    // Taken apart outside the lock: a decoder or callback may be large, and nothing can reach
    // them once destroyed_ is set.
    PCMReaderCallback reader;
    PCMSetPositionCallback setPosition;
    std::unique_ptr<AudioDecoder> decoder;
    std::vector<float> data;
    {
        // Waits for a Read in progress to finish. A second call, such as the destructor's, just
        // swaps empty members. Name, length and format stay readable afterwards.
        std::lock_guard lock(mutex_);
        destroyed_ = true;
        reader.swap(reader_);
        setPosition.swap(setPosition_);
        decoder.swap(decoder_);
        data.swap(data_);
    }
}

bool AudioClip::isDestroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}

// The stream callbacks run with the mutex held, so they must not call this clip's locking methods,
// which would deadlock.
int AudioClip::Read(int64_t position, float* out, int frames) {
    std::lock_guard lock(mutex_);
    if (destroyed_ || position < 0 || position >= samples_ || frames <= 0) return 0;
    // With 1000 samples, a request for 512 at position 900 gives 100.
    frames = static_cast<int>(std::min<int64_t>(frames, samples_ - position));
    const size_t floats = static_cast<size_t>(frames) * channels_;
    if (!streamed_) {
        std::memcpy(out, data_.data() + position * channels_, floats * sizeof(float));
        return frames;
    }
    // Consecutive reads go on without a seek; a jump or a loop back to 0 needs one. The position
    // belongs to the clip, so two voices playing the same stream make it seek back and forth.
    if (position != streamPosition_) {
        if (setPosition_) setPosition_(static_cast<int>(position));
        streamPosition_ = position;
    }
    // A reader that delivers less than asked leaves silence behind, not an older block.
    std::memset(out, 0, floats * sizeof(float));
    if (reader_) reader_(out, static_cast<int>(floats));
    // Advances by the full amount even if the reader delivered less, so the next block in sequence
    // still matches and causes no seek.
    streamPosition_ += frames;
    return frames;
}

}  // namespace engine
