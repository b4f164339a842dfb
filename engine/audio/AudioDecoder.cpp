/*
 * Opens encoded audio by looking at its first bytes and handing the data to the matching decoder.
 * Both open functions follow the same steps: Sniff picks a format from at most 64 bytes, Opus goes
 * straight to its own decoder, and the other formats go through OpenSource as a ByteSource.
 * Nothing is kept between calls.
 */
#include "engine/audio/AudioDecoder.h"

#include "engine/audio/ByteSource.h"
#include "engine/audio/Mp3AudioDecoder.h"
#include "engine/audio/OpusAudioDecoder.h"
#include "engine/audio/VorbisAudioDecoder.h"
#include "engine/audio/WavAudioDecoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {

namespace {

bool Contains(const uint8_t* head, size_t size, const char* needle) {
    size_t n = std::strlen(needle);
    if (size < n) return false;
    for (size_t i = 0; i + n <= size; ++i)
        if (std::memcmp(head + i, needle, n) == 0) return true;
    return false;
}

// Without a dot the whole text counts as the extension, so both "Song.MP3" and "mp3" give "mp3".
std::string LowerExtension(std::string_view pathOrExtension) {
    size_t dot = pathOrExtension.rfind('.');
    std::string_view ext = dot == std::string_view::npos ? pathOrExtension : pathOrExtension.substr(dot + 1);
    std::string lower(ext);
    // tolower is undefined for negative values, so each character is passed as an unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Opus would land in the default case together with Unknown, so callers must branch it off first.
std::unique_ptr<AudioDecoder> OpenSource(AudioDecoder::Format format, std::unique_ptr<ByteSource> source,
                                         std::string* error) {
    switch (format) {
        case AudioDecoder::Format::Vorbis: return VorbisAudioDecoder::Open(std::move(source), error);
        case AudioDecoder::Format::Mp3: return Mp3AudioDecoder::Open(std::move(source), error);
        case AudioDecoder::Format::Wav: return WavAudioDecoder::Open(std::move(source), error);
        default: break;
    }
    if (error) *error = "unknown audio format";
    return nullptr;
}

}  // namespace

const char* AudioDecoder::FormatName(Format format) {
    switch (format) {
        case Format::Opus: return "opus";
        case Format::Vorbis: return "vorbis";
        case Format::Mp3: return "mp3";
        case Format::Wav: return "wav";
        case Format::Unknown: break;
    }
    return "unknown";
}

// Each comparison is guarded by a size check, so short or empty input falls through to the
// extension instead of being read past its end. For a bare MP3 frame starting FF FB, FB & E0 is E0
// and FB & 06 is 02, so it passes.
AudioDecoder::Format AudioDecoder::Sniff(const uint8_t* head, size_t size, std::string_view extensionHint) {
    if (size >= 4 && std::memcmp(head, "OggS", 4) == 0) {
        // "OggS" names only the container. The codec's identification header sits in the first
        // page, normally at offset 28, so the 64 bytes passed by the open functions reach it.
        if (Contains(head, size, "OpusHead")) return Format::Opus;
        if (Contains(head, size, "\x01vorbis")) return Format::Vorbis;
        return Format::Unknown;
    }
    if (size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) return Format::Wav;
    if (size >= 3 && std::memcmp(head, "ID3", 3) == 0) return Format::Mp3;
    // A bare MPEG audio frame header: 11 sync bits, layer III.
    if (size >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && (head[1] & 0x06) == 0x02) return Format::Mp3;
    std::string ext = LowerExtension(extensionHint);
    if (ext == "mp3") return Format::Mp3;
    return Format::Unknown;
}

std::unique_ptr<AudioDecoder> AudioDecoder::OpenFile(const std::string& path, std::string* error) {
    auto source = ByteSource::OpenFile(path);
    if (!source) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    uint8_t head[64];
    size_t got = source->Read(head, sizeof(head));
    Format format = Sniff(head, got, path);
    if (format == Format::Opus) return OpusAudioDecoder::OpenFile(path, error);
    // Sniffing moved the read position past the header bytes, which the decoder needs to see
    // again.
    if (!source->Seek(0, SEEK_SET)) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    return OpenSource(format, std::move(source), error);
}

std::unique_ptr<AudioDecoder> AudioDecoder::OpenMemory(std::vector<uint8_t> bytes, std::string_view extensionHint,
                                                       std::string* error) {
    Format format = Sniff(bytes.data(), std::min<size_t>(bytes.size(), 64), extensionHint);
    // Has to come before the next line, which moves the bytes away.
    if (format == Format::Opus) return OpusAudioDecoder::OpenMemory(bytes, error);
    return OpenSource(format, ByteSource::FromBytes(std::move(bytes)), error);
}

}  // namespace engine
