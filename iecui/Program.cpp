#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Catalogues.h"
#include "Datasheet.h"
#include "DecimalSeparator.h"
#include "IecWindow.h"
#include "Project.h"
#include "StartUp.h"
#include "Utf8.h"
#include "WorkbenchWindow.h"

namespace {

constexpr const char* kHelp =
    "Usage: kvcalc-iec [FILE.kvproj]\n"
    "       kvcalc-iec --single-point\n"
    "       kvcalc-iec --export-pdf OUT.pdf FILE.kvproj\n"
    "\n"
    "Sizes control valves by IEC 60534-2-1 / GB/T 17213.2 in a window.\n"
    "\n"
    "  FILE.kvproj        open the project in the workbench\n"
    "  --single-point     the single-point window alone\n"
    "  --export-pdf OUT.pdf FILE.kvproj\n"
    "                     write the project's data sheets (a list of\n"
    "                     the tags, then a page per tag) to OUT.pdf without a\n"
    "                     window; exit status 0 when written, 2 otherwise\n"
    "  --help             this text\n";

bool asked(int argc, char* argv[], const char* option) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

// The sheets of a project, in the C locale's '.', as a build server takes
// them. Messages in English on stderr.
int exportPdf(const QString& out, const QString& file) {
    const std::filesystem::path path(file.toStdU16String());
    project::Project project;
    try {
        project = project::readProjectFile(path);
    } catch (const project::FileError& error) {
        std::fputs(("kvcalc-iec: " + file.toStdString() + ": " + error.what() + "\n").c_str(), stderr);
        return 2;
    }
    workbench::CatalogueShelf shelf(std::filesystem::absolute(path).parent_path(), std::nullopt);
    const std::vector<workbench::TagSizing> sizings = iecui::sizeTags(project, shelf);
    const QString title = project.title.name && !project.title.name->empty() ? uishared::qs(*project.title.name)
                                                                             : QFileInfo(file).completeBaseName();
    if (!iecui::writeDatasheetPdf(out, {project, sizings, {}, title, QDate::currentDate(), '.'})) {
        std::fputs(("kvcalc-iec: " + out.toStdString() + ": cannot write the PDF\n").c_str(), stderr);
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (asked(argc, argv, "--help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Exporting needs no display: on a build server without one, Qt's
    // offscreen platform, unless the caller asked for another.
    const bool exporting = asked(argc, argv, "--export-pdf");
#ifndef Q_OS_WIN
    if (exporting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !asked(argc, argv, "-platform"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication application(argc, argv);
    // The settings live under these names: ~/.config/qingyu-valve/kvcalc-iec.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("qingyu-valve"));
    QCoreApplication::setApplicationName(QStringLiteral("kvcalc-iec"));
    QStringList arguments = QCoreApplication::arguments();
    if (exporting) {
        const qsizetype at = arguments.indexOf(QStringLiteral("--export-pdf"));
        if (arguments.size() != at + 3 || at != 1) {
            std::fputs("kvcalc-iec: --export-pdf takes OUT.pdf and FILE.kvproj\n", stderr);
            return 2;
        }
        return exportPdf(arguments.at(2), arguments.at(3));
    }
    iecui::setUpApplication();
    // kvcalc-iec --single-point: the single-point window alone, as 工具 →
    // 单点计算 opens it.
    if (arguments.removeAll(QStringLiteral("--single-point")) > 0) {
        IecWindow single;
        single.show();
        return application.exec();
    }
    WorkbenchWindow window(nullptr, QString(), uishared::decimalSeparatorOf(QLocale::system()));
    // The desktop entry and the Windows installer open a project file with
    // its path as the one argument (kvcalc-iec FILE.kvproj). The project
    // opens before the window first shows, so that it is drawn once, with
    // its tags.
    window.start(arguments.size() > 1 ? arguments.at(1) : QString());
    window.show();
    // The recovery test's hook: one edit, as 复制 makes it, so that the
    // project is modified without a display to type into.
    if (qEnvironmentVariableIsSet("KVCALC_IEC_TEST_COPY_TAG")) window.copyTag();
    return application.exec();
}
