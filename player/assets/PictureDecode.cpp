/*
 * Hands encoded bytes to the shared pool and publishes the decoded picture, or an error in its
 * place, through one atomic flag.
 */
#include "player/assets/PictureDecode.h"

#include <exception>
#include <new>

#include "engine/core/ThreadPool.h"

namespace ViziVuzuza {

std::shared_ptr<PictureDecode> PictureDecode::Start(std::vector<uint8_t> bytes) {
    auto job = std::make_shared<PictureDecode>();
    job->bytes_ = std::move(bytes);
    // The captured pointer keeps the job alive until the worker ends, even if the caller drops its
    // own.
    engine::ThreadPool::Shared().Post([job] {
        try {
            engine::ImageDecodeOptions options;
            options.bleedIntoTransparent = true;
            job->result_ = engine::ImageCodec::Decode(job->bytes_, options);
        } catch (const std::bad_alloc&) {
            job->result_ = engine::ImageCodec::Fail(engine::ImageError::InvalidParam, "out of memory");
        } catch (const std::exception& e) {
            job->result_ = engine::ImageCodec::Fail(engine::ImageError::InvalidParam, e.what());
        }
        job->bytes_ = {};
        // Must stay last: the release store makes result_ visible to whoever sees done().
        job->done_.store(true, std::memory_order_release);
    });
    return job;
}

}  // namespace ViziVuzuza
