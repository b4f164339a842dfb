#pragma once

#include <string>
#include <string_view>

namespace ViziVuzuza {

// Device capability flags decided once per run. Soft particles need shader level 30; the old
// PowerVR SGX parts up to the 542 are too slow for them whatever they report.
class QualityManager {
public:
    bool softParticlesEnabled = false;

    // From the render backend's shader level and device name.
    QualityManager();
    QualityManager(int shaderLevel, std::string_view deviceName);

    bool SoftParticlesEnabled() const { return softParticlesEnabled; }
    void SetSoftParticlesEnabled(bool value) { softParticlesEnabled = value; }

    static bool SoftParticlesFor(int shaderLevel, std::string_view deviceName);
};

}  // namespace ViziVuzuza
