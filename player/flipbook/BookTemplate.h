#pragma once

#include <memory>

#include "engine/math/Vector3.h"

namespace engine {
class AudioClip;
class Entity;
}  // namespace engine
namespace ViziVuzuza {
class BookContext;
}

namespace FlipBook {

class Book;

// The engine object of the 3D book, built in code: a small room (a back wall, a floor and a table
// with pictures of their own, each replaceable from the book's settings), the book lying on the
// table with its cover, page block, turning page, shadows, page colliders and sparkles, and the
// camera looking down at it.
//
// Choices of this room (world units, left-handed, y up; the reader sits towards -z):
//   - the table top is 64 x 44 at height TABLE_TOP, the floor 32 below, the wall at z = 60;
//   - the book lies open-flat at BOOK_CENTRE, BOOK_SCALE times the size of its geometry (a spread
//     of 47.6 x 33), so the 12 units a finger must start from the spine fall about half way out
//     on a page;
//   - the camera rig's camera (CameraControl: a vertical field of view of 40 degrees) starts above
//     the book in the reading view (from (0, 71.7, -2.9)), looking straight down with the pages'
//     top edge up on the screen;
//   - the cover starts closed on the front (progress 1): the first page switch opens it;
//   - the cover's own object carries a box collider over the whole open spread, which finger
//     turns of pages and of the cover start on.
class BookTemplate {
public:
    static constexpr float TABLE_TOP = 1.52f;
    static constexpr engine::Vector3 BOOK_CENTRE{0.0f, 1.7f, -2.9f};
    static constexpr float BOOK_SCALE = 7.0f;
    static constexpr float INITIAL_COVER_PROGRESS = 1.0f;

    // Builds the object under parent (the player's object, unscaled) and returns its book; the
    // camera rig is CameraControl's, made with the book's context (none: a rig of its own).
    // pageFlipSound may be none (a silent turn).
    static Book* Create(engine::Entity* parent, ViziVuzuza::BookContext* context,
                        std::shared_ptr<engine::AudioClip> pageFlipSound);

    // The shaders of the book and its room, registered on the first call:
    //   "FlipBook/Lit"       _MainTex x _Color, lit from above by a fixed light, both faces
    //   "FlipBook/PageText"  the same, with the page's text layer (_TextTex, white on clear) laid
    //                        over it in ink (_InkColor); "FlipBook/PageKaraoke" and
    //                        "FlipBook/PageKaraokeActive" draw as it
    //   "FlipBook/TurningPage" the same, each face only from its own side (the turning page's two
    //                        faces lie in one place)
    //   "FlipBook/Shadow"    a soft shadow, blended, under the book (queue 2800); "FlipBook/ShadowOver"
    //                        the turning page's, drawn over the pages it falls on
    static void RegisterShaders();
};

}  // namespace FlipBook
