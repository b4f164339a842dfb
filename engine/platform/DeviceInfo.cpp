/*
 * Gathers what Linux reports about the machine, from system calls and small text files, into one
 * set of facts. The first call without an override reads the device, and the result is kept for
 * the life of the process. An override hides those facts while it is set. Each source may fail on
 * its own: its field then keeps a default or a plainer value.
 */
#include "engine/platform/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace engine {
namespace {

// A file that cannot be opened gives an empty string, which lets the caller fall back.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

// The value of `key=` in a file of such lines, without quotes.
std::string FieldOf(const char* path, const std::string& key) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

std::string ProcessorModel() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("model name", 0) != 0) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) break;
        size_t start = line.find_first_not_of(' ', colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

DeviceFacts ReadDevice() {
    DeviceFacts facts;
    struct utsname names{};
    std::string kernel = "Linux";
    if (uname(&names) == 0) {
        kernel = std::string(names.sysname) + " " + names.release;
        if (facts.processorType.empty()) facts.processorType = names.machine;
    }
    const std::string distribution = FieldOf("/etc/os-release", "PRETTY_NAME=");
    facts.operatingSystem = distribution.empty() ? kernel : kernel + " / " + distribution;
    facts.deviceModel = FirstLine("/sys/class/dmi/id/product_name");
    if (facts.deviceModel.empty()) facts.deviceModel = "PC";
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) == 0) facts.deviceName = host;
    // Replaces the machine name from uname only when cpuinfo has a model line with text.
    if (std::string model = ProcessorModel(); !model.empty()) facts.processorType = model;
    facts.processorCount = static_cast<int32_t>(std::thread::hardware_concurrency());
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // Widened to 64 bits before multiplying: 4194304 pages of 4096 bytes make 17179869184 bytes,
    // or 16384 MB. If either figure is unavailable the size stays 0.
    if (pages > 0 && pageSize > 0)
        facts.systemMemorySize = static_cast<int32_t>(static_cast<int64_t>(pages) * pageSize / (1024 * 1024));
    return facts;
}

std::optional<DeviceFacts>& Override() {
    static std::optional<DeviceFacts> facts;
    return facts;
}

}  // namespace

// The reference into an override holds only until the next SetOverride.
const DeviceFacts& DeviceInfo::Current() {
    if (Override()) return *Override();
    static const DeviceFacts facts = ReadDevice();
    return facts;
}

void DeviceInfo::SetOverride(std::optional<DeviceFacts> facts) { Override() = std::move(facts); }

}  // namespace engine
