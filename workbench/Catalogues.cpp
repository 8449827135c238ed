#include "Catalogues.h"

#include <string>

namespace workbench {

CatalogueShelf::CatalogueShelf(std::filesystem::path projectFolder, std::optional<std::filesystem::path> defaultFile)
    : projectFolder_(std::move(projectFolder)), defaultFile_(std::move(defaultFile)) {}

std::filesystem::path CatalogueShelf::ownFile(const std::string& path_utf8) const {
    // A path of the file's text is UTF-8 whatever the system's code page.
    const std::u8string text(reinterpret_cast<const char8_t*>(path_utf8.data()), path_utf8.size());
    return (projectFolder_ / std::filesystem::path(text)).lexically_normal();
}

const valve::Catalogue& CatalogueShelf::read(const std::filesystem::path& file) {
    auto found = read_.find(file);
    if (found == read_.end()) {
        try {
            found = read_.emplace(file, valve::readCatalogueFile(file)).first;
        } catch (const valve::CatalogueError& error) {
            found = read_.emplace(file, error).first;
        }
    }
    if (const auto* error = std::get_if<valve::CatalogueError>(&found->second)) throw *error;
    return std::get<valve::Catalogue>(found->second);
}

const valve::Catalogue& CatalogueShelf::defaultCatalogue() {
    if (!defaultFile_) {
        defaultFile_ = valve::findTypicalCatalogue(valve::executableDirectory());
        if (!defaultFile_) throw NoTypicalCatalogue();
    }
    return read(*defaultFile_);
}

const valve::Catalogue& CatalogueShelf::catalogueOf(const project::Tag& tag) {
    static const valve::Catalogue none;
    if (!tag.valve) return none;
    if (tag.valve->catalogue) return read(ownFile(*tag.valve->catalogue));
    return defaultCatalogue();
}

}  // namespace workbench
