#include "ResultsView.h"

#include <QHeaderView>
#include <QPalette>
#include <QTableWidgetItem>

#include <span>

#include "NumberText.h"
#include "ResultFormat.h"
#include "TextbookComparison.h"
#include "Texts.h"
#include "Utf8.h"
#include "ui_ResultsView.h"

using uishared::qs;

namespace {

// The factor table's columns: symbol, value, unit, name (stretched).
constexpr int kValueColumn = 1;
constexpr int kFittedColumns = 3;

// The columns fitted once to the widest text each can hold, so that they
// do not move from one result to the next: every factor's symbol and unit,
// and the widest values four digits give.
void fitColumns(QTableWidget& table) {
    const std::span<const iecui::Factor> all = iecui::factors();
    const std::span<const iecui::NoiseQuantity> noise = iecui::noiseQuantities();
    const int rows = int(all.size() + noise.size());
    table.setRowCount(rows + 2);
    for (int row = 0; row < int(all.size()); ++row) {
        table.setItem(row, 0, new QTableWidgetItem(qs(all[std::size_t(row)].symbol)));
        table.setItem(row, 2, new QTableWidgetItem(qs(all[std::size_t(row)].unit)));
    }
    for (std::size_t i = 0; i < noise.size(); ++i) {
        table.setItem(int(all.size() + i), 0, new QTableWidgetItem(qs(noise[i].symbol)));
        table.setItem(int(all.size() + i), 2, new QTableWidgetItem(qs(noise[i].unit)));
    }
    const int last = rows;
    table.setItem(last, kValueColumn, new QTableWidgetItem(qs(kv::powerOfTenText(-0.008888, kv::kResultDigits, '.'))));
    table.setItem(
        last + 1, kValueColumn, new QTableWidgetItem(qs(kv::powerOfTenText(-8.888e-88, kv::kResultDigits, '.'))));
    QHeaderView* header = table.horizontalHeader();
    for (int column = 0; column < kFittedColumns; ++column) {
        table.resizeColumnToContents(column);
        header->setSectionResizeMode(column, QHeaderView::Fixed);
    }
    table.setRowCount(0);
}

// A row of the factor table: symbol, value, unit, name.
void addRow(QTableWidget& table, std::string_view symbol, double value, std::string_view unit, std::string_view name,
    char separator) {
    const int row = table.rowCount();
    table.insertRow(row);
    const QString cells[] = {
        qs(symbol), qs(kv::powerOfTenText(value, kv::kResultDigits, separator)), qs(unit), qs(name)};
    for (int column = 0; column < 4; ++column) table.setItem(row, column, new QTableWidgetItem(cells[column]));
}

}  // namespace

ResultsView::ResultsView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ResultsView>()) {
    ui->setupUi(this);
    ui->unit_kv->setText(qs(iecui::kKvUnit));
    ui->unit_cv->setText(qs(iecui::kCvUnit));
    // The message in red by the palette, as the editor's lines (TagEditor).
    QPalette palette = ui->message->palette();
    palette.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    ui->message->setPalette(palette);
    // The message's two lines are kept while it is empty: results do not
    // move down when a message appears, nor when one wraps (a noise's
    // reason beside a result, a long list of fields at fault).
    ui->message->setText(QStringLiteral("输入有误\n输入有误"));
    ui->message->setMinimumHeight(ui->message->sizeHint().height());
    ui->message->clear();
    fitColumns(*ui->factors);
    // Eleven factors, the most a sizing carries, show without scrolling
    // whatever the fonts; the noise's rows below them may scroll.
    constexpr int kMostFactors = 11;
    ui->factors->setMinimumHeight(ui->factors->horizontalHeader()->sizeHint().height() +
                                  kMostFactors * ui->factors->verticalHeader()->defaultSectionSize() +
                                  2 * ui->factors->frameWidth());
    ui->factors->setAccessibleName(ui->label_factors->text());
    ui->equations->setAccessibleName(ui->label_equations->text());
    ui->assumptions->setAccessibleName(ui->label_assumptions->text());
}

ResultsView::~ResultsView() = default;

void ResultsView::show(const iecui::Sizing& sizing, char decimalSeparator) {
    clear();
    const iec::Result& r = sizing.result;
    ui->result_kv->setText(qs(kv::significantText(r.kv, kv::kResultDigits, decimalSeparator)));
    ui->result_cv->setText(qs(kv::significantText(r.cv, kv::kResultDigits, decimalSeparator)));
    ui->result_state->setText(qs(iecui::stateText(r)));
    ui->result_regime->setText(qs(iecui::regimeText(r.regime)));

    for (const iecui::Factor& factor : iecui::factors())
        if (const std::optional<double>& value = r.*factor.value)
            addRow(*ui->factors, factor.symbol, *value, factor.unit, factor.name, decimalSeparator);
    if (const std::optional<noise::Result>& noise = sizing.noise) {
        ui->result_lpae->setText(qs(noise::levelText(noise->lpae_dBA, decimalSeparator)));
        ui->result_noise_regime->setText(qs(iecui::noiseRegimeText(noise->regime)));
        for (const iecui::NoiseQuantity& quantity : iecui::noiseQuantities())
            if (const std::optional<double>& value = (*noise).*quantity.value)
                addRow(*ui->factors, quantity.symbol, *value, quantity.unit, "噪声：" + std::string(quantity.name),
                    decimalSeparator);
    } else if (sizing.noiseError) {
        // The Kv stands; the message's line, free with a result, says why
        // there is no noise.
        ui->message->setText(qs(iecui::noiseErrorText(*sizing.noiseError, decimalSeparator)));
    }
    for (const iec::Equation equation : r.equations)
        ui->equations->addItem(
            qs(iec::equationNumber(equation)) + QLatin1Char(' ') + qs(iecui::equationText(equation)));
    for (const iec::Assumption assumption : r.assumptions)
        ui->assumptions->addItem(qs(iecui::assumptionText(assumption)));
    if (sizing.noise)
        for (const noise::Assumption assumption : sizing.noise->assumptions)
            ui->assumptions->addItem(qs(iecui::noiseAssumptionText(assumption)));

    const iecui::Textbook& book = sizing.textbook;
    QString note = QStringLiteral("教科书%1").arg(qs(iecui::textbookName(book.code)));
    if (book.result) {
        ui->textbook_kv->setText(qs(kv::FormatResult(book.result->kv, decimalSeparator)).trimmed());
        ui->textbook_state->setText(qs(kv::stateText(book.result->state)));
        ui->textbook_difference->setText(qs(iecui::percentText(book.differencePercent, decimalSeparator)));
        if (!book.derived.empty()) note += QStringLiteral("；") + qs(book.derived);
    } else {
        note += QStringLiteral("：") + qs(book.unavailable);
    }
    ui->textbook_note->setText(note);
}

void ResultsView::showMessage(const QString& message) {
    clear();
    ui->message->setText(message);
}

void ResultsView::clear() {
    ui->message->clear();
    for (QLineEdit* edit : {ui->result_kv, ui->result_cv, ui->result_state, ui->result_regime, ui->result_lpae,
             ui->result_noise_regime, ui->textbook_kv, ui->textbook_state, ui->textbook_difference})
        edit->clear();
    ui->factors->setRowCount(0);
    ui->equations->clear();
    ui->assumptions->clear();
    ui->textbook_note->clear();
}
