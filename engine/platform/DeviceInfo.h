#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// What the device says about itself, for device reports and the contact mail. On Linux: the
// kernel (uname) and the distribution's name (/etc/os-release), the machine's product name from
// the firmware tables, the host name, the processor's model name and count, and the memory size.
// The graphics facts need a rendering context this layer does not open: names read "Unknown"
// and numbers 0 unless a front end sets them.
struct DeviceFacts {
    std::string operatingSystem;  // "Linux 6.1.0-18-amd64 / Debian GNU/Linux 12 (bookworm)"
    std::string deviceModel;
    std::string deviceName;
    std::string deviceType = "Desktop";
    std::string processorType;
    int32_t processorCount = 0;
    int32_t systemMemorySize = 0;  // MB
    std::string graphicsDeviceName = "Unknown";
    std::string graphicsDeviceVendor = "Unknown";
    std::string graphicsDeviceVersion = "Unknown";
    std::string graphicsDeviceType = "OpenGLES3";
    int32_t graphicsDeviceID = 0;
    int32_t graphicsDeviceVendorID = 0;
    int32_t graphicsMemorySize = 0;  // MB
};

class DeviceInfo {
public:
    // Read once, then kept; an override wins while set.
    static const DeviceFacts& Current();
    // Tests and front ends that know more (a GL context's renderer); nullopt reads the device again.
    static void SetOverride(std::optional<DeviceFacts> facts);
};

}  // namespace engine
