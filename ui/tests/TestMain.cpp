#include "TestMain.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTest>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"

namespace testmain {

namespace {

std::map<std::string, Factory>& registry() {
    static std::map<std::string, Factory> tests;
    return tests;
}

}  // namespace

int add(const char* name, Factory factory) {
    registry()[name] = factory;
    return 0;
}

}  // namespace testmain

int main(int argc, char* argv[]) {
    // Set before the application exists: ctest may run this without a
    // display, and the user's own Qt settings must not reach the tests. On
    // Windows the tests run on the system's own platform, as the program does.
#ifdef Q_OS_WIN
    qputenv("QT_QPA_PLATFORM", "windows");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
             "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING"})
        qunsetenv(name);
    QStandardPaths::setTestModeEnabled(true);

    QApplication application(argc, argv);
    kv::ui::setUpApplication();
    QLocale::setDefault(QLocale::c());

    std::vector<char*> args(argv, argv + argc);
    auto& tests = testmain::registry();
    std::vector<std::string> selected;
    if (args.size() > 1 && tests.count(args[1])) {
        selected.push_back(args[1]);
        args.erase(args.begin() + 1);
    } else {
        for (const auto& [name, factory] : tests) selected.push_back(name);
    }

    int failures = 0;
    for (const std::string& name : selected) {
        const std::unique_ptr<QObject> test(tests.at(name)());
        failures += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    return failures == 0 ? 0 : 1;
}
