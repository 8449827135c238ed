#pragma once
// The catalogues a project's tags are sized over. A tag's own file
// (valve.catalogue: a path from the project file's folder, or an absolute
// one) wins; otherwise the default: the file the user named in place of the
// typical catalogue, or the typical one that ships with the programs. Each
// file is read once, whether it reads or not, so a hundred tags of one
// catalogue read it once and all say the same error.

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <variant>

#include "Catalogue.h"
#include "Project.h"

namespace workbench {

// The typical catalogue was needed and is not beside the program.
class NoTypicalCatalogue : public std::runtime_error {
public:
    NoTypicalCatalogue() : std::runtime_error("the typical catalogue (catalogues/typical.csv) cannot be found") {}
};

class CatalogueShelf {
public:
    // defaultFile: the user's catalogue in place of the typical one; empty
    // for the typical one, looked for beside the running program.
    CatalogueShelf(std::filesystem::path projectFolder, std::optional<std::filesystem::path> defaultFile);

    // The catalogue the tag's valve is chosen from; an empty one for a tag
    // without a valve, which reads nothing. Throws valve::CatalogueError when that file cannot
    // be read, NoTypicalCatalogue when the typical one is needed and missing.
    const valve::Catalogue& catalogueOf(const project::Tag& tag);
    const valve::Catalogue& defaultCatalogue();

    // The file a tag's own catalogue is read from: its path, in UTF-8, from
    // the project's folder.
    std::filesystem::path ownFile(const std::string& path_utf8) const;

private:
    const valve::Catalogue& read(const std::filesystem::path& file);

    std::filesystem::path projectFolder_;
    std::optional<std::filesystem::path> defaultFile_;
    std::map<std::filesystem::path, std::variant<valve::Catalogue, valve::CatalogueError>> read_;
};

}  // namespace workbench
