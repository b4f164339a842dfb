#pragma once

#include "engine/audio/AudioMixerGroup.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A tree of groups under "Master" with named parameters exposed to code: each exposed
// parameter is the volume, in decibels, of one group. Main thread only; the mixer thread
// reads group volumes through the groups themselves.
class AudioMixer {
public:
    static std::shared_ptr<AudioMixer> Create(std::string name);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& masterGroup() const { return groups_.front(); }
    // A new group under `parent` (the master group when null or not of this mixer).
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr);
    // Groups whose path ("Master/Scene") ends with subPath at a name boundary, in creation order;
    // an empty subPath matches every group.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Exposes the volume of `group` as parameter `name`; false when the name is taken or the
    // group is not of this mixer. ClearFloat returns the group to the volume it had then.
    bool ExposeParameter(std::string name, const std::shared_ptr<AudioMixerGroup>& group);
    // False, changing nothing, when no parameter has that name or the value is not a number.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    bool ClearFloat(std::string_view name);
    std::vector<std::string> ExposedParameters() const;

private:
    struct Parameter {
        std::string name;
        std::shared_ptr<AudioMixerGroup> group;
        float initialDecibels = 0.0f;
    };
    AudioMixer() = default;
    bool Owns(const std::shared_ptr<AudioMixerGroup>& group) const;
    const Parameter* Find(std::string_view name) const;

    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
};

}  // namespace engine
