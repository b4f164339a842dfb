/*
 * Produces a grey copy of a book's colouring picture. It unpacks and decodes the book record,
 * walks its file names for the paint suffix, and writes the first candidate that can be read and
 * decoded to the output path as PNG. Each failure that ends the search goes through Refuse, which
 * logs the reason and supplies the false result.
 */
#include "store/PlayerMisc.h"

#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "engine/io/Files.h"
#include "engine/io/PathGuard.h"
#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"

namespace {

constexpr std::string_view kPaintSuffix = "-ar-paint.png";

bool Refuse(const std::string& why) {
    engine::Log::Warning("No colouring picture: " + why);
    return false;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a shorter text.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

bool PlayerMisc::GetARColoringImage(const std::string& projectPath, const std::string& outFilePath) {
    std::string folder = projectPath;
    if (folder.rfind("file://", 0) == 0) folder = folder.substr(7);
    if (folder.find("://") != std::string::npos)
        return Refuse("the book at " + projectPath + " is not a local folder; download it first.");

    const std::string recordPath = folder + "/out.datalzf";
    const auto packed = engine::Files::ReadAll(recordPath);
    if (!packed) return Refuse("the book record " + recordPath + " cannot be read.");
    const EncodeResult unpacked = LZF::Decompress(*packed);
    if (!unpacked) return Refuse("the book record " + recordPath + " is damaged (" + unpacked.Message() + ").");
    const DecodeResult record = BOR::Decode(unpacked.value);
    const TablePtr& table = record.value.AsTable();
    if (!record || !table) return Refuse("the book record " + recordPath + " is not a table.");
    const Value* files = table->Get("files");
    if (!files || !files->IsList()) return Refuse("the book record " + recordPath + " lists no files.");

    for (const Value& entry : *files->AsList()) {
        const std::string* name = entry.TryGet<std::string>();
        // Entries that aren't text are passed over instead of failing the whole record.
        if (!name || !EndsWith(*name, kPaintSuffix)) continue;
        const auto path = engine::PathGuard::Resolve(folder, *name);
        if (!path) continue;  // a name that leads out of the book's folder is not the book's
        const auto bytes = engine::Files::ReadAll(*path);
        if (!bytes) continue;
        // Asking for RGBA32 gives four bytes per pixel, which the loop below relies on.
        engine::ImageDecodeResult decoded = engine::ImageCodec::Decode(*bytes, {engine::TextureFormat::RGBA32, {}});
        // An unreadable or undecodable candidate is skipped so that a later one can still serve.
        if (!decoded.ok()) continue;
        engine::Image& image = decoded.image;
        std::vector<uint8_t>& pixels = image.pixels();
        // Assignment runs right to left, copying blue into green and red and leaving alpha alone:
        // (200, 120, 40, 255) becomes (40, 40, 40, 255).
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2];
        // A failed write ends the search, as another picture would go to the same path.
        if (!engine::Files::WriteAtomic(outFilePath, engine::ImageCodec::EncodePng(image)))
            return Refuse("the picture could not be written to " + outFilePath + ".");
        return true;
    }
    return Refuse("the book at " + projectPath + " has no readable \"" + std::string(kPaintSuffix) + "\" picture.");
}
