#pragma once

#include <nlohmann/json.hpp>

#include "foundation/data/Value.h"

// A generated tree shaped like a whole book record: scenes of nodes with mesh components (vertex,
// uv and index arrays) and a few thousand action records with relations.
struct BookTreeShape {
    int scenes = 20;
    int nodesPerScene = 100;
    int verticesPerMesh = 200;
    int actions = 5000;
};
Value MakeBookTree(const BookTreeShape& shape);

// One array-heavy resource record: a list of meshes (16-bit index range, as engine meshes use).
Value MakeMeshRecord(int meshes, int vertices);

// The same tree for the peer library: typed arrays become byte strings of their packed elements
// (as BOR packs them), single vectors and colours arrays of numbers.
nlohmann::json ToNlohmann(const Value& value);
