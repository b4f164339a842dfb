/*
 * Keeps a flat list of groups that form a tree through their parent links, and a list of names
 * that each stand for one group's volume. Create puts the master group in first and AddGroup
 * accepts only parents already in the list, so every group leads up to the master. The float
 * functions look a name up with Find and then work directly on the group, which holds the current
 * value.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<AudioMixer> mixer(new AudioMixer);
    mixer->name_ = std::move(name);
    mixer->groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
    return mixer;
}

bool AudioMixer::Owns(const std::shared_ptr<AudioMixerGroup>& group) const {
    return group && std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent) {
    if (!Owns(parent)) parent = masterGroup();
    auto group = std::make_shared<AudioMixerGroup>(std::move(name), std::move(parent));
    groups_.push_back(group);
    return group;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> found;
    for (const auto& group : groups_) {
        std::string path = group->path();
        bool match = subPath.empty();
        if (!match && path.size() >= subPath.size() && path.compare(path.size() - subPath.size(), subPath.size(), subPath) == 0) {
            size_t start = path.size() - subPath.size();
            // "Voices" against "Master/Scene/Voices" gives start 13 with a slash before it, so it
            // matches; "oices" starts at 14, after a "V", and does not.
            match = start == 0 || path[start - 1] == '/';
        }
        if (match) found.push_back(group);
    }
    return found;
}

// The result points into the vector, so it is good only until ExposeParameter next adds an entry.
const AudioMixer::Parameter* AudioMixer::Find(std::string_view name) const {
    for (const auto& parameter : parameters_)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

bool AudioMixer::ExposeParameter(std::string name, const std::shared_ptr<AudioMixerGroup>& group) {
    if (name.empty() || Find(name) || !Owns(group)) return false;
    parameters_.push_back({std::move(name), group, group->volumeDecibels()});
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const Parameter* parameter = Find(name);
    if (!parameter || std::isnan(value)) return false;
    // The group clamps the value, so after setting 30 GetFloat reports 20.
    parameter->group->SetVolumeDecibels(value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const Parameter* parameter = Find(name);
    if (!parameter) return false;
    value = parameter->group->volumeDecibels();
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const Parameter* parameter = Find(name);
    if (!parameter) return false;
    parameter->group->SetVolumeDecibels(parameter->initialDecibels);
    return true;
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> names;
    for (const auto& parameter : parameters_) names.push_back(parameter.name);
    return names;
}

}  // namespace engine
