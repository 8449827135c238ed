#include "PageSizing.h"

#include <stdexcept>

namespace iecui {

namespace {

// The library's errors name q, qn or w where the page has its flow field.
template <class Input>
iec::Result sizeOnPage(iec::Result (*sizeInput)(const Input&), const Input& in) {
    try {
        return sizeInput(in);
    } catch (const iec::Error& error) {
        throw onPage(error);
    }
}

}  // namespace

Sizing size(Medium medium, const Entries& entries, char decimalSeparator) {
    switch (medium) {
    case Medium::Liquid: {
        const iec::LiquidInput in = readLiquidPage(entries, decimalSeparator);
        const iec::Result result = sizeOnPage(iec::sizeLiquid, in);
        return {result, compareLiquid(in, result.kv, decimalSeparator)};
    }
    case Medium::Gas: {
        const iec::GasInput in = readGasPage(entries, decimalSeparator);
        const iec::Result result = sizeOnPage(iec::sizeGas, in);
        return {result, compareGas(in, entries.at("flow").unit->flow, result.kv, decimalSeparator)};
    }
    case Medium::Steam: {
        const iec::SteamInput in = readSteamPage(entries, decimalSeparator);
        const iec::Result result = sizeOnPage(iec::sizeSteam, in);
        return {result, compareSteam(in, result.kv, decimalSeparator)};
    }
    }
    throw std::logic_error("no such medium");
}

}  // namespace iecui
