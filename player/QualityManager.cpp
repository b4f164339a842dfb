/*
 * Decides whether soft particles are drawn from two facts, the shader level and the device name.
 * Both constructors go through the same static rule and store its answer in a public flag, which
 * the setter can later override.
 */
#include "player/QualityManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/render/RenderSystem.h"

namespace ViziVuzuza {

namespace {

std::string TrimLower(std::string_view text) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return out;
}

}  // namespace

QualityManager::QualityManager() {
    engine::RenderBackend& backend = engine::RenderSystem::Instance().backend();
    softParticlesEnabled = SoftParticlesFor(backend.shaderLevel(), backend.deviceName());
}

QualityManager::QualityManager(int shaderLevel, std::string_view deviceName)
    : softParticlesEnabled(SoftParticlesFor(shaderLevel, deviceName)) {}

bool QualityManager::SoftParticlesFor(int shaderLevel, std::string_view deviceName) {
    bool enabled = shaderLevel >= 30;
    constexpr std::string_view family = "powervr sgx";
    std::string name = TrimLower(deviceName);
    if (name.find(family) == std::string::npos) return enabled;
    // With the family name cut out, "PowerVR SGX 540" leaves "540", which is not above 542 and so
    // turns the flag off even at shader level 30.
    for (size_t at = name.find(family); at != std::string::npos; at = name.find(family, at)) name.erase(at, family.size());
    const std::string rest = TrimLower(name);
    int model = 0;
    const char* first = rest.data();
    const char* last = rest.data() + rest.size();
    // A number too large for int comes back as an error, and a bare family name leaves nothing to
    // parse; both keep the shader level's answer.
    auto [end, error] = std::from_chars(first, last, model);
    // Only a whole number names a model; "544MP" and the like keep the shader level's answer.
    if (!rest.empty() && error == std::errc() && end == last && model <= 542) enabled = false;
    return enabled;
}

}  // namespace ViziVuzuza
