#include "ProjectRows.h"

#include <algorithm>
#include <array>

#include "Catalogue.h"
#include "Csv.h"
#include "Export.h"
#include "Project.h"
#include "Table.h"
#include "Workbench.h"

namespace kvcli {

namespace {

// The columns of the rows on standard output, the header their keys.
constexpr std::array<std::string_view, 16> kProjectKeys = {"tag", "point", "medium", "fluid", "kv", "cv", "state",
    "regime", "type", "dn", "kvs", "opening", "velocity", "mach", "warnings", "error"};

void appendRows(std::string& out, std::span<const exchange::Row> rows, char separator) {
    static const auto indices = [] {
        std::array<std::size_t, kProjectKeys.size()> at{};
        std::transform(kProjectKeys.begin(), kProjectKeys.end(), at.begin(), exchange::columnIndex);
        return at;
    }();
    for (const exchange::Row& row : rows) {
        bool first = true;
        for (const std::size_t i : indices) {
            if (!first) out += ',';
            std::string text = row[i].text;
            if (row[i].number) std::replace(text.begin(), text.end(), '.', separator);
            appendCsvCell(out, text);
            first = false;
        }
        out += '\n';
    }
}

}  // namespace

int runProject(const std::filesystem::path& projectFile, const std::string& projectName,
    const std::optional<std::filesystem::path>& catalogueFile, const ProjectExports& exports, std::ostream& out,
    std::ostream& err, char separator) {
    project::Project project;
    valve::Catalogue catalogue;
    try {
        project = project::readProjectFile(projectFile);
        const bool needsCatalogue =
            std::any_of(project.tags.begin(), project.tags.end(), [](const project::Tag& t) { return t.valve; });
        if (catalogueFile) {
            catalogue = valve::readCatalogueFile(*catalogueFile);
        } else if (needsCatalogue) {
            const auto typical = valve::findTypicalCatalogue(valve::executableDirectory());
            if (!typical) {
                err << "kvcalc-cli: the typical catalogue (catalogues/typical.csv) cannot be found; give one with "
                       "--catalogue\n";
                return 2;
            }
            catalogue = valve::readCatalogueFile(*typical);
        }
    } catch (const project::FileError& error) {
        err << "kvcalc-cli: " << projectName << ": " << error.what() << '\n';
        return 2;
    } catch (const valve::CatalogueError& error) {
        err << "kvcalc-cli: " << error.what() << '\n';
        return 2;
    }
    std::vector<exchange::Row> rows;
    for (const project::Tag& tag : project.tags) {
        std::vector<exchange::Row> tagRows = exchange::tagRows(tag, workbench::sizeTag(tag, catalogue));
        std::move(tagRows.begin(), tagRows.end(), std::back_inserter(rows));
    }
    std::string text;
    for (const std::string_view key : kProjectKeys) (text += text.empty() ? "" : ",") += key;
    text += '\n';
    appendRows(text, rows, separator);
    out << text;
    out.flush();
    if (!out) {
        err << "kvcalc-cli: cannot write the output\n";
        return 2;
    }
    try {
        if (exports.xlsx) exchange::writeXlsxFile(*exports.xlsx, rows);
        if (exports.csv) exchange::writeCsvFile(*exports.csv, rows, separator);
    } catch (const exchange::ExportError& error) {
        err << "kvcalc-cli: " << error.what() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace kvcli
