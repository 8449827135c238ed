#pragma once
// One executable runs every test class; ctest runs each class on its own by
// passing its name as the first argument.

#include <QObject>

namespace testmain {

using Factory = QObject* (*)();
int add(const char* name, Factory factory);

}  // namespace testmain

#define KVCALC_TEST(Class) \
    static const int Class##Registered = testmain::add(#Class, []() -> QObject* { return new Class; });
