#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class PictureBookApp;

// A list of steps a headless run plays on the stepped clock, one a line ('#' starts a comment):
//   wait N | wait Ns            N frames, or N seconds of frames
//   tap X Y                     a press and release; pixels from the top left, or X% Y% of the frame
//   drag X1 Y1 X2 Y2 [Ns]       press, move in a straight line (0.3 s by default), release
//   back                        the back key (Escape)
//   page N | page NAME          switch to a page by its place in the page list (from 0) or its name
//   scene NAME | menu           switch to any scene by name, or to the main menu
//   popup NAME | close-popup    open a popup scene by name, or close the open one
//   screenshot PATH             write the frame (.png or .jpg; missing folders are made)
//   pages DIR                   every page in turn, 1 s each, written to DIR/NN.png
//   marker found NAME [W H] | marker lost NAME   a printed page of an augmented-reality book
//   press NAME                  tap the shell's button of that name ("SettingsButton", "Key7", ...)
//   answer-gate                 type the parents' gate's question on its keypad, as a grown-up does
//   expect scene NAME | expect page N | expect popup NAME | expect popup none
//   await store | await book | await downloaded KEY   (--library) until the store shows, the
//                               opened book's first page shows, or the book has downloaded
//   expect shell NAME | expect shell none        the shell popup that is up ("gate", "settings", ...)
// Each switch step waits until the switch has ended (at most 20 s of frames). A failing step stops
// the run; its message names the file, the line and the step.
class AppScript {
public:
    struct Step {
        enum class Kind { Wait, Tap, Drag, Back, Page, Scene, Menu, Popup, ClosePopup, Screenshot, Pages, Marker, Expect, Await, Press, AnswerGate };
        Kind kind = Kind::Wait;
        int line = 0;
        std::string text;  // the line as written, for messages
        int frames = 0;    // Wait, and Drag's length
        // Points: x, y as given; `percent` when they are shares of the frame.
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool percent1 = false, percent2 = false;
        std::string name;    // Page/Scene/Popup names, Screenshot path, Expect's value
        int index = -1;      // Page by number
        std::string what;    // Expect: "scene", "page", "popup" or "shell"
    };

    // Nothing on success; else "FILE:LINE: what is wrong in `step`".
    static std::optional<AppScript> Parse(std::string_view text, const std::string& fileName, std::string& error);
    static std::optional<AppScript> Load(const std::string& path, std::string& error);

    // Plays the steps on an app whose book is open. False with the failing step's message. With
    // `shotsEvery` above 0, every that many frames the frame is written beside `shotsStem`
    // ("<stem>-0001.png" ...).
    bool Run(PictureBookApp& app, std::string& error, int shotsEvery = 0, const std::string& shotsStem = {}) const;

    const std::vector<Step>& steps() const { return steps_; }

private:
    std::string fileName_;
    std::vector<Step> steps_;
};

}  // namespace app
