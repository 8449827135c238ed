#include "SizingPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "NumberText.h"
#include "ResultsView.h"
#include "Texts.h"
#include "Utf8.h"
#include "ui_GasPage.h"
#include "ui_LiquidPage.h"
#include "ui_SteamPage.h"

using uishared::qs;

namespace {

QString named(const char* prefix, std::string_view suffix) { return QLatin1String(prefix) + qs(suffix); }

}  // namespace

SizingPage::SizingPage(iecui::Medium medium, QWidget* parent) : QWidget(parent), spec_(iecui::pageSpec(medium)) {}

SizingPage::~SizingPage() = default;

void SizingPage::bindForm() {
    results_ = findChild<ResultsView*>(QStringLiteral("results"));
    if (!results_) throw std::logic_error("page form without results");
    // The messages red by the palette: a style sheet would take every style
    // call of the label through Qt's style-sheet style.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->objectName().startsWith(QLatin1String("error_"))) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
            label->setPalette(palette);
        }
    for (const iecui::FieldSpec& field : spec_.fields) {
        QLineEdit* line = edit(field.suffix);
        QLabel* error = errorLabel(field.suffix);
        if (!line || !error) throw std::logic_error("page form without field " + std::string(field.suffix));
        // A message wraps in the width the form gives its column and never
        // widens it: the edit boxes keep theirs whatever was typed.
        error->setMaximumWidth(error->minimumWidth());
        connect(line, &QLineEdit::textChanged, this, &SizingPage::edited);
        const auto units = iecui::unitsOf(field.quantity);
        if (QComboBox* chooser = unitChooser(field.suffix)) {
            for (const iecui::Unit& unit : units) chooser->addItem(qs(unit.label), qs(unit.key));
            connect(chooser, &QComboBox::currentIndexChanged, this, &SizingPage::edited);
            // Screen readers on Linux read a chooser by its current unit;
            // the description says whose unit it is.
            chooser->setAccessibleName(qs(field.symbol) + QStringLiteral(" 单位"));
            chooser->setAccessibleDescription(qs(iecui::fieldLabel(field)) + QStringLiteral("的单位"));
        } else if (auto* label = findChild<QLabel*>(named("unit_", field.suffix))) {
            label->setText(qs(units.front().label));
        }
    }
}

void SizingPage::setDecimalSeparator(char separator) {
    separator_ = separator;
    for (const iecui::FieldSpec& field : spec_.fields)
        if (field.byDefault) edit(field.suffix)->setPlaceholderText(qs(kv::shortestText(*field.byDefault, separator)));
}

QLineEdit* SizingPage::edit(std::string_view suffix) const { return findChild<QLineEdit*>(named("edit_", suffix)); }

QComboBox* SizingPage::unitChooser(std::string_view suffix) const {
    return findChild<QComboBox*>(named("unit_", suffix));
}

QLabel* SizingPage::errorLabel(std::string_view suffix) const { return findChild<QLabel*>(named("error_", suffix)); }

const iecui::Unit& SizingPage::chosenUnit(const iecui::FieldSpec& field) const {
    const QComboBox* chooser = unitChooser(field.suffix);
    const QString key = chooser ? chooser->currentData().toString() : QString();
    return iecui::unitByKey(field.quantity, key.toStdString());
}

iecui::Entries SizingPage::entries() const {
    iecui::Entries entries;
    for (const iecui::FieldSpec& field : spec_.fields)
        entries[std::string(field.suffix)] = {edit(field.suffix)->text().toStdString(), &chosenUnit(field)};
    return entries;
}

bool SizingPage::resultIsCurrent() const {
    if (!last_) return false;
    const iecui::Entries now = entries();
    return std::equal(now.begin(), now.end(), lastEntries_->begin(), lastEntries_->end(),
        [](const auto& a, const auto& b) { return a.second.text == b.second.text && a.second.unit == b.second.unit; });
}

void SizingPage::calculate() {
    clearErrors();
    last_.reset();
    lastEntries_.reset();
    try {
        iecui::Entries typed = entries();
        iecui::Sizing sizing = iecui::size(spec_.medium, typed, separator_);
        results_->show(sizing, separator_);
        last_ = std::move(sizing);
        lastEntries_ = std::move(typed);
        emit calculated(true);
        return;
    } catch (const iec::FieldErrors& errors) {
        showErrors(errors.errors());
        // The first in the page's order, to be mended first.
        if (QLineEdit* first = edit(errors.field())) first->setFocus();
    } catch (const iec::Error& error) {
        showErrors({error});
    } catch (const noise::Error& error) {
        showNoiseError(error);
    } catch (const std::exception&) {
        // Not a fault of the input, and no text of the library's is Chinese:
        // the window says only that it could not calculate.
        results_->showMessage(QStringLiteral("无法计算：程序内部出错"));
    }
    emit calculated(false);
}

void SizingPage::showErrors(const std::vector<iec::Error>& errors) {
    const iecui::Entries typedEntries = entries();
    const auto unitOf = [&](std::string_view suffix) -> const iecui::Unit* {
        const auto entry = typedEntries.find(suffix);
        return entry == typedEntries.end() ? nullptr : entry->second.unit;
    };
    iecui::TypedUnits units{nullptr, unitOf("p1"), unitOf("t"), iecui::atmosphere_kPa(typedEntries, separator_)};
    std::vector<std::pair<std::string_view, QString>> says;
    for (const iec::Error& error : errors) {
        const iecui::FieldSpec* field = iecui::findField(spec_, error.field());
        if (!field) {
            // No one field is at fault: the whole sentence, in the results.
            flagFields(says);
            results_->showMessage(QStringLiteral("无法计算：") + qs(iecui::errorText(error, separator_)));
            return;
        }
        const iecui::Entry& typed = typedEntries.at(std::string(field->suffix));
        units.field = typed.unit;
        says.emplace_back(field->suffix, qs(iecui::errorText(error, separator_, typed.text, units)));
    }
    results_->showMessage(QStringLiteral("输入有误，见 ") + flagFields(says).join(QStringLiteral("、")));
}

void SizingPage::showNoiseError(const noise::Error& error) {
    const iecui::FieldSpec* field = iecui::findField(spec_, error.field());
    if (!field) {
        results_->showMessage(QStringLiteral("无法计算：") + qs(iecui::noiseErrorText(error, separator_)));
        return;
    }
    const QStringList faulty = flagFields({{field->suffix, qs(iecui::noiseFieldText(error, separator_))}});
    results_->showMessage(QStringLiteral("输入有误，见 ") + faulty.join(QStringLiteral("、")));
}

QStringList SizingPage::flagFields(const std::vector<std::pair<std::string_view, QString>>& says) {
    QStringList faulty;
    for (const auto& [suffix, text] : says) {
        const QString label = qs(iecui::fieldLabel(*iecui::findField(spec_, suffix)));
        errorLabel(suffix)->setText(label + QStringLiteral("：") + text);
        faulty << label;
    }
    return faulty;
}

void SizingPage::clearErrors() {
    for (const iecui::FieldSpec& field : spec_.fields) errorLabel(field.suffix)->clear();
}

std::optional<iecui::Report> SizingPage::report() const {
    if (!last_) return std::nullopt;
    return iecui::makeReport(spec_, *lastEntries_, *last_, separator_, QDateTime::currentDateTime());
}

void SizingPage::save(QSettings& settings) const {
    settings.beginGroup(qs(spec_.key));
    for (const iecui::FieldSpec& field : spec_.fields) {
        const QString suffix = qs(field.suffix);
        settings.setValue(QStringLiteral("inputs/") + suffix, edit(field.suffix)->text());
        if (const QComboBox* chooser = unitChooser(field.suffix))
            settings.setValue(QStringLiteral("units/") + suffix, chooser->currentData());
    }
    settings.setValue(QStringLiteral("calculated"), resultIsCurrent());
    settings.endGroup();
}

void SizingPage::restore(QSettings& settings) {
    settings.beginGroup(qs(spec_.key));
    for (const iecui::FieldSpec& field : spec_.fields) {
        const QString suffix = qs(field.suffix);
        const QVariant text = settings.value(QStringLiteral("inputs/") + suffix);
        if (text.isValid())
            edit(field.suffix)->setText(text.toString());
        else if (field.initial)
            edit(field.suffix)->setText(qs(kv::shortestText(*field.initial, separator_)));
        if (QComboBox* chooser = unitChooser(field.suffix)) {
            const int index = chooser->findData(settings.value(QStringLiteral("units/") + suffix));
            if (index >= 0) chooser->setCurrentIndex(index);
        }
    }
    const bool calculated = settings.value(QStringLiteral("calculated")).toBool();
    settings.endGroup();
    if (calculated) calculate();
}

template <class Form, iecui::Medium medium>
FormPage<Form, medium>::FormPage(QWidget* parent) : SizingPage(medium, parent), ui(std::make_unique<Form>()) {
    ui->setupUi(this);
    bindForm();
}

template <class Form, iecui::Medium medium>
FormPage<Form, medium>::~FormPage() = default;

template class FormPage<Ui::LiquidPage, iecui::Medium::Liquid>;
template class FormPage<Ui::GasPage, iecui::Medium::Gas>;
template class FormPage<Ui::SteamPage, iecui::Medium::Steam>;
