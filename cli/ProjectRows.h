#pragma once
// kvcalc-cli --project: every tag of a project file sized at each of its
// operating points (workbench::sizeTag), one CSV row per tag and point, and
// with --xlsx and --export-csv the whole tag list as spreadsheet files.
//
// Pipeline: the file -> project::readProjectFile -> each tag ->
// workbench::sizeTag over its catalogue (workbench::CatalogueShelf)
// -> exchange::tagRows -> some of its columns as CSV on standard output,
// every column to the spreadsheet files.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace kvcli {

// The spreadsheet files to write beside standard output; names as given.
struct ProjectExports {
    std::optional<std::filesystem::path> xlsx{};
    std::optional<std::filesystem::path> csv{};
};

// Reads the project and the default catalogue (`catalogueFile`, else the
// typical one, and that only when a tag with a valve names none of its
// own), writes the header and every tag's rows to `out`, then the exports.
// A tag's own catalogue that cannot be read is that tag's error row. A
// project file that cannot be read or is not a project, or a default
// catalogue that cannot be read, is a message on `err` naming the file,
// line and column: 2,
// as --batch's input refused; an output or export that cannot be written is
// a message and 2, and leaves no half-written file; 0 otherwise, whatever the
// tags' errors.
int runProject(const std::filesystem::path& projectFile, const std::string& projectName,
    const std::optional<std::filesystem::path>& catalogueFile, const ProjectExports& exports, std::ostream& out,
    std::ostream& err, char separator);

}  // namespace kvcli
