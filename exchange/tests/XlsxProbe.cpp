// Writes a one-row sheet after taking the locale of the environment, as a
// window does: XlsxProbe OUT.xlsx. Exits 77 (skipped) when the environment's
// locale does not write a decimal comma, so that the check would prove
// nothing.
#include <clocale>
#include <cstdio>
#include <cstring>

#include "Export.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::setlocale(LC_ALL, "");
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::fprintf(stderr, "XlsxProbe: the locale's decimal point is not a comma\n");
        return 77;
    }
    exchange::Row row(exchange::columns().size());
    row[exchange::columnIndex("p1")] = {"1.5", 1.5};
    row[exchange::columnIndex("kv")] = {"12345.678", 12345.678};
    try {
        exchange::writeXlsxFile(argv[1], std::span<const exchange::Row>(&row, 1));
    } catch (const exchange::ExportError& error) {
        std::fprintf(stderr, "XlsxProbe: %s\n", error.what());
        return 1;
    }
    return 0;
}
