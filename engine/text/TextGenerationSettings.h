#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/text/Font.h"

namespace engine {

// Where text sits in its area: the row (upper, middle, lower) and the column (left, centre, right).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    Color color{1, 1, 1, 1};
    int fontSize = 14;
    float lineSpacing = 1;
    bool richText = true;
    // Multiplies the size glyphs are rasterised at and divides the positions, so text on a scaled
    // canvas stays sharp at the same layout.
    float scaleFactor = 1;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    // Horizontal alignment uses the drawn glyph edges instead of the pen advances.
    bool alignByGeometry = false;
    // Largest size from resizeTextMinSize..resizeTextMaxSize whose text fits the area.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool updateBounds = true;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // Size of the area; the origin of the output is at `pivot` of it (0,0 lower left, 1,1 upper right).
    Vector2 generationExtents{0, 0};
    Vector2 pivot{0.5f, 0.5f};
    // Kept for callers that set it; the overflow modes alone decide what is generated.
    bool generateOutOfBounds = false;

    bool operator==(const TextGenerationSettings& o) const {
        return font == o.font && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
               color.a == o.color.a && fontSize == o.fontSize && lineSpacing == o.lineSpacing &&
               richText == o.richText && scaleFactor == o.scaleFactor && fontStyle == o.fontStyle &&
               textAnchor == o.textAnchor && alignByGeometry == o.alignByGeometry &&
               resizeTextForBestFit == o.resizeTextForBestFit && resizeTextMinSize == o.resizeTextMinSize &&
               resizeTextMaxSize == o.resizeTextMaxSize && updateBounds == o.updateBounds &&
               verticalOverflow == o.verticalOverflow && horizontalOverflow == o.horizontalOverflow &&
               generationExtents.x == o.generationExtents.x && generationExtents.y == o.generationExtents.y &&
               pivot.x == o.pivot.x && pivot.y == o.pivot.y && generateOutOfBounds == o.generateOutOfBounds;
    }
    bool operator!=(const TextGenerationSettings& o) const { return !(*this == o); }
};

}  // namespace engine
