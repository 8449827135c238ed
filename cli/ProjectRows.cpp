#include "ProjectRows.h"

#include <algorithm>

#include "Calculations.h"
#include "Catalogue.h"
#include "Catalogues.h"
#include "Csv.h"
#include "NumberText.h"

namespace kvcli {

namespace {

std::string number(double value, char separator) { return kv::significantText(value, kv::kResultDigits, separator); }

// The opening in % of travel with one decimal.
std::string percentText(double travel, char separator) {
    std::string text = kv::signedFixedText(travel * 100, 1, separator);
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    return text;
}

void appendCells(std::string& out, std::initializer_list<std::string_view> cells) {
    bool first = true;
    for (const std::string_view cell : cells) {
        if (!first) out += ',';
        appendCsvCell(out, cell);
        first = false;
    }
    out += '\n';
}

}  // namespace

void appendTagRows(std::string& out, const project::Tag& tag, const workbench::TagSizing& sizing, char separator) {
    const std::string medium(project::mediumKey(tag.medium));
    const std::string fluid = tag.fluid.value_or("");
    if (sizing.error) {
        appendCells(out,
            {tag.number, "", medium, fluid, "", "", "", "", "", "", "", "", "", "", "", sizing.error->message + "."});
        return;
    }
    std::string type, dn, kvs;
    if (sizing.valve) {
        type = sizing.valve->type;
        dn = std::to_string(sizing.valve->dn);
        kvs = number(sizing.valve->kvs_m3h, separator);
    }
    for (std::size_t i = 0; i < sizing.points.size(); ++i) {
        const workbench::PointSizing& point = sizing.points[i];
        std::string kv, cv, state, regime, opening, velocity, mach, warnings, error;
        if (const iec::Result* result = point.result()) {
            kv = number(result->kv, separator);
            cv = number(result->cv, separator);
            state = kv::stateText(result->choked ? kv::FlowState::Choked : kv::FlowState::Normal);
            regime = iec::regimeName(result->regime);
        } else {
            error = point.error()->message + ".";
        }
        if (point.opening) opening = percentText(point.opening->travel, separator);
        if (point.velocity_ms) velocity = number(*point.velocity_ms, separator);
        if (point.mach) mach = number(*point.mach, separator);
        for (const workbench::Warning warning : point.warnings)
            (warnings += warnings.empty() ? "" : ";") += workbench::warningKey(warning);
        appendCells(out, {tag.number, tag.points[i].name, medium, fluid, kv, cv, state, regime, type, dn, kvs, opening,
                             velocity, mach, warnings, error});
    }
}

int runProject(const std::filesystem::path& projectFile, const std::string& projectName,
    const std::optional<std::filesystem::path>& catalogueFile, std::ostream& out, std::ostream& err, char separator) {
    project::Project project;
    workbench::CatalogueShelf shelf(projectFile.parent_path(), catalogueFile);
    try {
        project = project::readProjectFile(projectFile);
        // The catalogue the user named, and the typical one when a tag takes
        // it, are the run's: one that cannot be read stops it.
        const bool needsDefault = std::any_of(project.tags.begin(), project.tags.end(),
            [](const project::Tag& t) { return t.valve && !t.valve->catalogue; });
        if (catalogueFile || needsDefault) shelf.defaultCatalogue();
    } catch (const project::FileError& error) {
        err << "kvcalc-cli: " << projectName << ": " << error.what() << '\n';
        return 2;
    } catch (const valve::CatalogueError& error) {
        err << "kvcalc-cli: " << error.what() << '\n';
        return 2;
    } catch (const workbench::NoTypicalCatalogue& error) {
        err << "kvcalc-cli: " << error.what() << "; give one with --catalogue\n";
        return 2;
    }
    std::string text(kProjectHeader);
    text += '\n';
    for (const project::Tag& tag : project.tags) {
        // A tag's own catalogue that cannot be read is that tag's error.
        try {
            appendTagRows(text, tag, workbench::sizeTag(tag, shelf.catalogueOf(tag)), separator);
        } catch (const valve::CatalogueError& error) {
            workbench::TagSizing failed;
            failed.error = workbench::TagError{workbench::TagErrorKind::UnreadableCatalogue,
                std::string(error.fileName()), std::string("valve: catalogue ") + error.what()};
            appendTagRows(text, tag, failed, separator);
        }
    }
    out << text;
    out.flush();
    if (!out) {
        err << "kvcalc-cli: cannot write the output\n";
        return 2;
    }
    return 0;
}

}  // namespace kvcli
