// The unit table against hand-checked values, and the number formats of
// the window and the report.

#include <QTest>

#include <cmath>
#include <string>

#include "Format.h"
#include "Units.h"

using namespace iecui;

class UnitsTest : public QObject {
    Q_OBJECT

private slots:
    void toLibrary_data();
    void toLibrary();
    void normalFlow_data();
    void normalFlow();
    void libraryUnitsComeFirst();
    void unknownKeyFallsBackToTheLibraryUnit();
    void significant_data();
    void significant();
    void shortestReadsBack_data();
    void shortestReadsBack();
};

void UnitsTest::toLibrary_data() {
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("atmosphere");
    QTest::addColumn<double>("expected");
    const auto row = [](const char* name, Quantity q, const char* key, double value, double atm, double expected) {
        QTest::newRow(name) << int(q) << QString::fromUtf8(key) << value << atm << expected;
    };
    row("kPa absolute", Quantity::Pressure, "kPa", 680, 101.325, 680);
    row("kPa gauge", Quantity::Pressure, "kPa.g", 250, 101.325, 351.325);
    row("MPa gauge", Quantity::Pressure, "MPa.g", 0.5, 101.325, 601.325);
    row("MPa absolute ignores the atmosphere", Quantity::Pressure, "MPa", 0.68, 95, 680);
    row("bar gauge at another atmosphere", Quantity::Pressure, "bar.g", 2.5, 95, 345);
    row("bar gauge of zero is the atmosphere", Quantity::Pressure, "bar.g", 0, 101.325, 101.325);
    row("bar absolute", Quantity::Pressure, "bar", 6.8, 101.325, 680);
    row("vapour pressure in MPa", Quantity::AbsolutePressure, "MPa", 22.12, 101.325, 22120);
    row("t/h", Quantity::LiquidFlow, "t/h", 1.2, 0, 1200);
    row("kg/h", Quantity::SteamFlow, "kg/h", 350, 0, 350);
    row("steam t/h", Quantity::SteamFlow, "t/h", 5, 0, 5000);
    row("gas t/h", Quantity::GasFlow, "t/h", 0.25, 0, 250);
    row("Nm3/h", Quantity::GasFlow, "Nm3/h", 3800, 0, 3800);
    row("kelvin", Quantity::Temperature, "K", 300, 0, 26.85);
    row("kelvin at the ice point", Quantity::Temperature, "K", 273.15, 0, 0);
    row("celsius", Quantity::Temperature, "C", 25, 0, 25);
    row("mm", Quantity::Length, "mm", 150, 0, 150);
}

void UnitsTest::toLibrary() {
    QFETCH(int, quantity);
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(double, atmosphere);
    QFETCH(double, expected);
    const Unit& unit = unitByKey(Quantity(quantity), key.toStdString());
    QCOMPARE(QString::fromUtf8(unit.key.data(), qsizetype(unit.key.size())), key);
    const double converted = iecui::toLibrary(value, unit, atmosphere);
    QVERIFY2(std::fabs(converted - expected) <= 1e-12 * std::max(1.0, std::fabs(expected)),
        qPrintable(QString::number(converted, 'g', 17)));
}

void UnitsTest::normalFlow_data() {
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("p1");
    QTest::addColumn<double>("t1");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("expected");
    // At the normal state the two flows are one.
    QTest::newRow("normal state") << 100.0 << 101.325 << 0.0 << 1.0 << 100.0;
    // 100 × (500/101.325) × (273.15/293.15), in exact fractions.
    QTest::newRow("500 kPa, 20 ℃") << 100.0 << 500.0 << 20.0 << 1.0 << 459.79548064724355;
    QTest::newRow("500 kPa, 20 ℃, Z 0.9") << 100.0 << 500.0 << 20.0 << 0.9 << 510.8838673858262;
    // Twice the pressure at the same temperature: twice the gas.
    QTest::newRow("two atmospheres") << 50.0 << 202.65 << 0.0 << 1.0 << 100.0;
}

void UnitsTest::normalFlow() {
    QFETCH(double, q);
    QFETCH(double, p1);
    QFETCH(double, t1);
    QFETCH(double, z);
    QFETCH(double, expected);
    const double normal = normalFlow_Nm3h(q, p1, t1, z);
    QVERIFY2(std::fabs(normal - expected) <= 1e-12 * expected, qPrintable(QString::number(normal, 'g', 17)));
}

void UnitsTest::libraryUnitsComeFirst() {
    // A field whose unit is not chosen (or no longer known) is read in the
    // library's own unit, so the first of each list must be the identity.
    for (const Quantity q : {Quantity::None, Quantity::Pressure, Quantity::AbsolutePressure, Quantity::LiquidFlow,
             Quantity::GasFlow, Quantity::SteamFlow, Quantity::Temperature, Quantity::Length, Quantity::Density,
             Quantity::Viscosity, Quantity::MolarMass}) {
        const Unit& first = unitsOf(q).front();
        QCOMPARE(iecui::toLibrary(123.25, first, 101.325), 123.25);
    }
}

void UnitsTest::unknownKeyFallsBackToTheLibraryUnit() {
    QCOMPARE(unitByKey(Quantity::Pressure, "psi").key, std::string_view("kPa"));
    QCOMPARE(unitByKey(Quantity::GasFlow, "").key, std::string_view("Nm3/h"));
}

void UnitsTest::significant_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing zero kept") << 164.995 << "."
                                        << "165.0";
    QTest::newRow("small") << 0.0165 << "."
                           << "0.01650";
    QTest::newRow("rounds up to a new digit") << 9999.6 << "."
                                              << "10000";
    QTest::newRow("carry to a million") << 999999.6 << "."
                                        << "1000000";
    QTest::newRow("just under a thousandth, rounded up") << 0.00099996 << "."
                                                         << "0.001000";
    QTest::newRow("below a thousandth") << 0.000123456 << "."
                                        << "0.0001235";
    QTest::newRow("Reynolds number") << 2967123.0 << "."
                                     << "2967000";
    QTest::newRow("zero") << 0.0 << "."
                          << "0.000";
    QTest::newRow("negative") << -12.3456 << "."
                              << "-12.35";
    QTest::newRow("comma") << 164.995 << ","
                           << "165,0";
    QTest::newRow("odd separator in exponent form") << 2967123000.0 << "?"
                                                    << "2?967E09";
}

void UnitsTest::significant() {
    QFETCH(double, value);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(iecui::significant(value, separator.toLatin1().at(0))), expected);
}

void UnitsTest::shortestReadsBack_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("sum that is not three tenths") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("large") << 1e20 << "1e+20";
    QTest::newRow("Kv") << 164.99512 << "164.99512";
}

void UnitsTest::shortestReadsBack() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    const std::string text = shortest(value, '.');
    QCOMPARE(QString::fromStdString(text), expected);
    QCOMPARE(std::stod(text), value);
    QCOMPARE(QString::fromStdString(shortest(value, ',')), expected.replace('.', ','));
}

QTEST_APPLESS_MAIN(UnitsTest)
#include "UnitsTest.moc"
