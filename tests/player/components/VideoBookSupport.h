#pragma once

// A book folder that holds only a video file and the list of its files, opened by the player's
// asset manager, so "video" nodes built from records in memory find their file as in a real book.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "foundation/data/BOR.h"
#include "player/Player.h"
#include "player/assets/AssetsManager.h"
#include "testing/servers/TempFolder.h"
#include "testing/support/VideoFixtures.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace component_test {

// Copies the clip into a fresh folder as `fileName`, writes the record listing it, and opens the
// folder in the player's asset manager; false (with a test failure) when that does not complete.
inline bool OpenVideoFolder(ViziVuzuza::Player& player, pbtest::TempFolder& folder, const std::string& clip,
                            const std::string& fileName) {
    EXPECT_FALSE(clip.empty()) << "ffmpeg could not make the clip";
    if (clip.empty()) return false;
    std::filesystem::copy_file(clip, folder / fileName, std::filesystem::copy_options::overwrite_existing);
    auto files = std::make_shared<ArrayList>();
    files->Add(Value(fileName));
    TablePtr record = PlayerTest::T({{"files", Value(files)}}).AsTable();
    const std::vector<uint8_t> bytes = BOR::Encode(Value(record)).value;
    folder.Write("out.data", std::string(bytes.begin(), bytes.end()));
    bool done = false;
    player.assetsManager->Initialize(folder.path(), [&](const TablePtr&) { done = true; },
                                     [&](const std::string& why) { ADD_FAILURE() << why; done = true; });
    for (int i = 0; i < 300 && !done; ++i) engine::Engine::Instance().Step(1.0f / 60.0f);
    EXPECT_TRUE(done);
    return done && player.assetsManager->HasFileName(fileName);
}

// A "video" node: a w x h quad showing the picture `poster` until its video plays.
inline Value VideoNode(int id, float w, float h, const char* poster, const std::string& video,
                       std::initializer_list<std::pair<Value, Value>> more = {}) {
    Value record = QuadMesh(w, h, poster);
    record.AsTable()->Set("video", Value(video));
    for (const auto& [k, v] : more) record.AsTable()->Set(k, v);
    return NodeRec(id, T({{"video", record}}));
}

}  // namespace component_test
