#pragma once

// The native Opus decoder behind a plain C interface. Every compressed-audio clip of a book goes
// through these five calls (and the memory variant for clips that arrive as bytes). A handle is
// used by one thread at a time; the caller serialises reads, seeks and the close.

#ifdef __cplusplus
extern "C" {
#endif

// Sets the folder that relative paths given to OpusOpenFile are resolved in (the application's
// read-only assets). A null or empty root clears it. Returns the stored root, or null.
void* OpusSetAssetManager(const char* assetRoot);

// Opens an Opus file. On success *error is 0 and the other outputs are valid: *channels (1 or 2
// as decoded), *pcmSize (samples per channel at 48 kHz), *seekable (0 or 1). On failure *error
// is the decoder's negative error code and the result is null.
void* OpusOpenFile(const char* path, int* channels, int* pcmSize, int* seekable, int* error);

// The same over bytes in memory; the bytes are copied.
void* OpusOpenMemory(const unsigned char* data, int size, int* channels, int* pcmSize, int* seekable,
                     int* error);

// Fills buffer (length floats, interleaved by channel) from the current position, which advances.
// The whole buffer is always written: what the stream cannot supply (its end, a damaged page) is
// silence. Returns the number of floats that carry decoded samples.
int OpusRead(void* handle, float* buffer, int length);

// Moves the position to sample `position` (per channel). A position at or past the end leaves
// the stream at its end (later reads give silence); a negative one is taken as 0. Returns 0 on
// success, else the decoder's negative error code.
int OpusSeek(void* handle, int position);

// Releases the handle; null is ignored.
void OpusClose(void* handle);

#ifdef __cplusplus
}
#endif
