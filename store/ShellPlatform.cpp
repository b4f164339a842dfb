/*
 * Hands out the build's platform word and version text as references to function-local statics,
 * each built on its first use.
 */
#include "store/ShellPlatform.h"

namespace BookStore {

const std::string& ShellPlatform::PlatformWord() {
    static const std::string word = PB_STORE_PLATFORM;
    return word;
}

const std::string& ShellPlatform::ArchiveWord() { return PlatformWord(); }

const std::string& ShellPlatform::ApplicationVersion() {
    static const std::string version = PB_APP_VERSION;
    return version;
}

}  // namespace BookStore
