#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/image/ImageCodec.h"

namespace ViziVuzuza {

// A book picture's bytes decoded on a worker thread, so that a page's pictures decode side by side
// while the frames go on. Only the pixels are made there: the texture is made on the main thread
// from the result, once done() says it is ready. The worker shares nothing with the main thread but
// this object; a decode nobody waits for any more simply ends unread.
class PictureDecode {
public:
    // Starts decoding on the shared thread pool (clear pixels bled into their neighbours' colour, as
    // for every book picture).
    static std::shared_ptr<PictureDecode> Start(std::vector<uint8_t> bytes);

    bool done() const { return done_.load(std::memory_order_acquire); }
    // The decoded picture or its error; only once done(), and only once.
    engine::ImageDecodeResult Take() { return std::move(result_); }

private:
    std::vector<uint8_t> bytes_;
    engine::ImageDecodeResult result_;
    std::atomic<bool> done_{false};
};

}  // namespace ViziVuzuza
