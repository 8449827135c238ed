// Prints the Kv the library gives for the first worked example, as the
// window shows it: what check_desktop.py must read off the real window.

#include <cstdio>

#include "Examples.h"
#include "Format.h"

int main() {
    std::puts(iecui::significant(examples().front().library().kv, '.').c_str());
    return 0;
}
