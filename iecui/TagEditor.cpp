#include "TagEditor.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Constants.h"
#include "Fluid.h"
#include "NumberText.h"
#include "PointPage.h"
#include "Schedules.h"
#include "Texts.h"
#include "Units.h"
#include "Utf8.h"

using uishared::qs;

namespace {

using Member = std::optional<double>& (*)(project::Tag&);

// A number of one of the tag's objects, as a Member.
template <auto object, auto number>
std::optional<double>& member(project::Tag& tag) {
    return (tag.*object).*number;
}

// The tag's numbers outside its points, in the library's units; which media
// show them.
struct TagField {
    const char* key;
    const char* symbol;
    const char* name;
    const char* unit;
    bool liquid, gas, steam;
    Member member;
};

// clang-format off
const TagField kTagFields[] = {
    {"rho", "ρ1", "液体密度", "kg/m³", true, false, false, &member<&project::Tag::properties, &project::Properties::rho_kgm3>},
    {"pv", "Pv", "饱和蒸气压", "kPa", true, false, false, &member<&project::Tag::properties, &project::Properties::pv_kPa>},
    {"pc", "Pc", "临界压力", "kPa", true, false, false, &member<&project::Tag::properties, &project::Properties::pc_kPa>},
    {"m", "M", "摩尔质量", "kg/kmol", false, true, false, &member<&project::Tag::properties, &project::Properties::M_kgkmol>},
    {"gamma", "γ", "比热比", "", false, true, false, &member<&project::Tag::properties, &project::Properties::gamma>},
    {"z", "Z", "压缩系数", "", false, true, false, &member<&project::Tag::properties, &project::Properties::z>},
    {"mu", "μ", "动力黏度", "mPa·s", true, true, false, &member<&project::Tag::properties, &project::Properties::mu_mPas>},
    {"fl", "FL", "压力恢复系数", "", true, true, true, &member<&project::Tag::properties, &project::Properties::fl>},
    {"xt", "xT", "压差比系数", "", false, true, true, &member<&project::Tag::properties, &project::Properties::xt>},
    {"fd", "Fd", "阀门类型修正系数", "", true, true, true, &member<&project::Tag::properties, &project::Properties::fd>},
    {"d1", "D1", "上游管道内径", "mm", true, true, true, &member<&project::Tag::pipe, &project::Pipe::d1_mm>},
    {"d2", "D2", "下游管道内径", "mm", true, true, true, &member<&project::Tag::pipe, &project::Pipe::d2_mm>},
    {"wall", "tp", "下游管道壁厚", "mm", true, true, true, &member<&project::Tag::pipe, &project::Pipe::wall_mm>},
    {"atm", "Patm", "大气压力", "kPa", true, true, true, &member<&project::Tag::units, &project::DisplayUnits::atm_kPa>},
    {"kvs_margin", "", "Kvs 裕量", "%", true, true, true, &member<&project::Tag::limits, &project::TagLimits::kvsMargin_pct>},
    {"opening_min", "", "最小开度", "%", true, true, true, &member<&project::Tag::limits, &project::TagLimits::openingMin_pct>},
    {"opening_max", "", "最大开度", "%", true, true, true, &member<&project::Tag::limits, &project::TagLimits::openingMax_pct>},
    {"velocity_max", "", "最大出口流速", "m/s", true, false, false, &member<&project::Tag::limits, &project::TagLimits::velocityMax_ms>},
    {"mach_max", "", "最大出口马赫数", "", false, true, true, &member<&project::Tag::limits, &project::TagLimits::machMax>},
    {"noise_max", "", "最大噪声", "dB(A)", true, true, true, &member<&project::Tag::limits, &project::TagLimits::noiseMax_dBA>},
};
// clang-format on

// The tag's texts of the data sheet's title block, at the top of the editor:
// 用途 across the row, P&ID and line number beside each other below it.
struct TextField {
    const char* key;
    const char* label;
    std::optional<std::string> project::Tag::*member;
    int row, column, span;  // of the edit, in the grid of label and edit pairs
};
const TextField kTextFields[] = {
    {"service", "用途", &project::Tag::service, 0, 1, 3},
    {"pid", "P&ID 图号", &project::Tag::pid, 1, 1, 1},
    {"line", "管线号", &project::Tag::line, 1, 3, 1},
};

// The series of steel pipe the downstream pipe can be chosen from.
const std::pair<pipes::Series, const char*> kPipeSeries[] = {
    {pipes::Series::Sch40, "Sch 40"},
    {pipes::Series::Sch80, "Sch 80"},
    {pipes::Series::Metric, "公制"},
};

// The entry of the downstream pipe's size whose bore and wall the tag holds;
// empty for a pipe of its own.
QString pipeSizeKey(const project::Pipe& pipe) {
    if (!pipe.d2_mm || !pipe.wall_mm) return {};
    for (const auto& [series, name] : kPipeSeries)
        for (const pipes::PipeSize& size : pipes::sizes(series))
            if (std::abs(size.inside_mm() - *pipe.d2_mm) < 1e-9 && size.wall_mm == *pipe.wall_mm)
                return qs(std::string(pipes::seriesKey(series)) + ":" + std::to_string(size.dn));
    return {};
}

// From D1 on, the fields sit in the box of the pipe and the limits.
constexpr std::ptrdiff_t kFirstPipeField = 10;

// The operating points' rows with a number and a unit.
struct PointRow {
    const char* key;
    const char* symbol;
    const char* name;
};
const PointRow kPointRows[] = {
    {"p1", "P1", "阀前压力"},
    {"p2", "P2", "阀后压力"},
    {"flow", "Q", "流量"},
    {"t", "T1", "阀前温度"},
};

using iecui::atmosphere_kPa;
using iecui::shownText;

// A tag's number in its field's unit: as the file holds it in the library's
// own, else without the conversion's noise.
QString fieldText(double library, const iecui::Unit& unit, char separator) {
    if (unit.scale == 1 && unit.offset == 0) return qs(kv::shortestText(library, separator));
    return qs(shownText(iecui::fromLibrary(library, unit, 0), separator));
}

// A number of a point's row, read in the row's unit, as the library takes it.
void setPointValue(project::OperatingPoint& point, std::string_view row, const iecui::Unit& unit,
    std::optional<double> typed, double atmosphere_kPa) {
    const std::optional<double> value =
        typed ? std::optional(iecui::toLibrary(*typed, unit, atmosphere_kPa)) : std::nullopt;
    if (row == "p1") point.p1_kPa = value.value_or(0);
    if (row == "p2") point.p2_kPa = value.value_or(0);
    if (row == "t") point.t_C = value;
    if (row == "flow") {
        point.q_m3h.reset();
        point.qn_Nm3h.reset();
        point.w_kgh.reset();
        if (unit.flow == iecui::FlowInput::Volume) point.q_m3h = value;
        if (unit.flow == iecui::FlowInput::NormalVolume) point.qn_Nm3h = value;
        if (unit.flow == iecui::FlowInput::Mass) point.w_kgh = value;
    }
}

// A point's row as its field shows it, in the row's unit.
QString pointText(const project::Tag& tag, std::size_t index, std::string_view row, char separator) {
    const std::optional<double> value = iecui::shownPointValue(tag, index, row);
    return value ? qs(shownText(*value, separator)) : QString();
}

std::string pointKey(std::string_view row, std::size_t point) { return std::string(row) + "_" + std::to_string(point); }

QString label(const char* symbol, const char* name) {
    return *symbol ? QString::fromUtf8(symbol) + QLatin1Char(' ') + QString::fromUtf8(name) : QString::fromUtf8(name);
}

// An error line under its field: wrapped, never wider than the form, its
// height kept while empty so that nothing below it moves.
QLabel* errorLine(QWidget* parent, const QString& objectName) {
    auto* line = new QLabel(parent);
    line->setObjectName(objectName);
    line->setWordWrap(true);
    // Red by the palette: a style sheet would take every style call of the
    // label through Qt's style-sheet style, a few per cent of the start-up.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    line->setPalette(palette);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->setMinimumHeight(line->fontMetrics().height());
    return line;
}

}  // namespace

TagEditor::TagEditor(char decimalSeparator, QWidget* parent) : QWidget(parent), separator_(decimalSeparator) {
    build();
}

QLineEdit* TagEditor::addField(
    QGridLayout* grid, int row, const std::string& key, const QString& text, const QString& unit) {
    auto* name = new QLabel(text, this);
    auto* line = new QLineEdit(this);
    line->setMinimumWidth(90);
    line->setObjectName(qs(key));
    line->setAccessibleName(text);
    name->setBuddy(line);
    QWidget* unitWidget = nullptr;
    if (iecui::tagFieldQuantity(key) == iecui::Quantity::None) {
        unitWidget = new QLabel(unit, this);
    } else {
        auto* chooser = new QComboBox(this);
        const std::string unitKey = "unit_" + key;
        chooser->setObjectName(qs(unitKey));
        chooser->setAccessibleName(text + QStringLiteral(" 单位"));
        for (const iecui::Unit* u : iecui::tagFieldUnits(key)) chooser->addItem(qs(u->label), qs(u->key));
        choosers_[unitKey] = chooser;
        connect(chooser, &QComboBox::activated, this, [this, unitKey] { commitChoice(unitKey); });
        unitWidget = chooser;
    }
    grid->addWidget(name, 2 * row, 0);
    grid->addWidget(line, 2 * row, 1);
    grid->addWidget(unitWidget, 2 * row, 2);
    QLabel* error = errorLine(this, qs("error_" + key));
    grid->addWidget(error, 2 * row + 1, 1, 1, 2);
    edits_[key] = line;
    errors_[key] = error;
    labels_[key] = name;
    units_[key] = unitWidget;
    return line;
}

void TagEditor::build() {
    auto* layout = new QVBoxLayout(this);
    QLabel* tagError = errorLine(this, QStringLiteral("error_tag"));
    errors_["tag"] = tagError;

    auto* titleGrid = new QGridLayout;
    for (const TextField& field : kTextFields) {
        const QString text = QString::fromUtf8(field.label);
        // "&&": a label's "&" would mark a shortcut letter, and hide itself.
        auto* name = new QLabel(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
        auto* line = new QLineEdit(this);
        line->setObjectName(QLatin1String(field.key));
        line->setAccessibleName(text);
        name->setBuddy(line);
        titleGrid->addWidget(name, field.row, field.column - 1);
        titleGrid->addWidget(line, field.row, field.column, 1, field.span);
        edits_[field.key] = line;
        labels_[field.key] = name;
        const std::string key = field.key;
        connect(line, &QLineEdit::editingFinished, this, [this, key] { commitText(key); });
    }
    titleGrid->setColumnStretch(1, 1);
    titleGrid->setColumnStretch(3, 1);

    auto* fluidBox = new QGroupBox(QStringLiteral("介质与物性"), this);
    auto* fluidGrid = new QGridLayout(fluidBox);
    auto* medium = new QComboBox(this);
    medium->setObjectName(QStringLiteral("medium"));
    medium->setAccessibleName(QStringLiteral("介质"));
    medium->addItem(QStringLiteral("液体"), int(project::Medium::Liquid));
    medium->addItem(QStringLiteral("气体"), int(project::Medium::Gas));
    medium->addItem(QStringLiteral("蒸汽"), int(project::Medium::Steam));
    auto* fluid = new QComboBox(this);
    fluid->setObjectName(QStringLiteral("fluid"));
    fluid->setAccessibleName(QStringLiteral("流体"));
    choosers_["medium"] = medium;
    choosers_["fluid"] = fluid;
    fluidGrid->addWidget(new QLabel(QStringLiteral("介质"), this), 0, 0);
    fluidGrid->addWidget(medium, 0, 1, 1, 2);
    fluidGrid->addWidget(new QLabel(QStringLiteral("流体"), this), 1, 0);
    fluidGrid->addWidget(fluid, 1, 1, 1, 2);
    connect(medium, &QComboBox::activated, this, [this] { commitChoice("medium"); });
    connect(fluid, &QComboBox::activated, this, [this] { commitChoice("fluid"); });

    auto* pipeBox = new QGroupBox(QStringLiteral("管道与限值"), this);
    auto* pipeGrid = new QGridLayout(pipeBox);
    // A steel pipe of a series fills D2 and its wall at once.
    auto* pipeSize = new QComboBox(this);
    pipeSize->setObjectName(QStringLiteral("pipe_size"));
    pipeSize->setAccessibleName(QStringLiteral("下游管道规格"));
    pipeSize->addItem(QStringLiteral("自定义"), QString());
    for (const auto& [series, name] : kPipeSeries)
        for (const pipes::PipeSize& size : pipes::sizes(series))
            pipeSize->addItem(QStringLiteral("DN%1 %2（%3×%4）")
                                  .arg(size.dn)
                                  .arg(QString::fromUtf8(name), qs(kv::shortestText(size.od_mm, separator_)),
                                      qs(kv::shortestText(size.wall_mm, separator_))),
                qs(std::string(pipes::seriesKey(series)) + ":" + std::to_string(size.dn)));
    auto* pipeSizeLabel = new QLabel(QStringLiteral("下游管道规格"), this);
    pipeSizeLabel->setBuddy(pipeSize);
    pipeGrid->addWidget(pipeSizeLabel, 0, 0);
    // Its sizes' names are long: the chooser takes the width of its row and
    // its list opens wide enough for them, so the editor needs no scrolling.
    pipeSize->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pipeSize->setMinimumContentsLength(8);
    pipeSize->view()->setMinimumWidth(pipeSize->view()->sizeHintForColumn(0) + 24);
    pipeGrid->addWidget(pipeSize, 0, 1, 1, 2);
    choosers_["pipe_size"] = pipeSize;
    connect(pipeSize, &QComboBox::activated, this, [this] { commitChoice("pipe_size"); });
    int fluidRow = 1, pipeRow = 0;
    for (const TagField& field : kTagFields) {
        const bool pipeOrLimit = &field - kTagFields >= kFirstPipeField;
        QGridLayout* grid = pipeOrLimit ? pipeGrid : fluidGrid;
        const int row = pipeOrLimit ? ++pipeRow : ++fluidRow;
        QLineEdit* line = addField(grid, row, field.key, label(field.symbol, field.name), qs(field.unit));
        const std::string key = field.key;
        connect(line, &QLineEdit::editingFinished, this, [this, key] { commitNumber(key); });
    }
    // Under the noise limit, the box's last field.
    noiseSelect_ = new QCheckBox(QStringLiteral("选型时计入噪声限值"), this);
    noiseSelect_->setObjectName(QStringLiteral("noise_select"));
    pipeGrid->addWidget(noiseSelect_, 2 * ++pipeRow, 1, 1, 2);
    connect(noiseSelect_, &QCheckBox::clicked, this, [this](bool checked) {
        if (showing_) return;
        project::Tag tag = tag_;
        tag.limits.noiseSelect = checked;
        hand(std::move(tag), noiseSelect_->text());
    });

    pointsBox_ = new QGroupBox(QStringLiteral("工况"), this);
    auto* pointsLayout = new QVBoxLayout(pointsBox_);
    pointsGrid_ = new QGridLayout;
    pointsLayout->addLayout(pointsGrid_);
    auto* pointButtons = new QHBoxLayout;
    addPoint_ = new QPushButton(QStringLiteral("增加工况"), this);
    addPoint_->setObjectName(QStringLiteral("add_point"));
    removePoint_ = new QPushButton(QStringLiteral("删除工况"), this);
    removePoint_->setObjectName(QStringLiteral("remove_point"));
    pointButtons->addWidget(addPoint_);
    pointButtons->addWidget(removePoint_);
    pointButtons->addStretch();
    pointsLayout->addLayout(pointButtons);
    connect(addPoint_, &QPushButton::clicked, this, [this] {
        project::Tag tag = tag_;
        project::OperatingPoint point = tag.points.empty() ? project::OperatingPoint{} : tag.points.back();
        point.unknown.clear();
        const char* names[] = {"最小", "正常", "最大"};
        point.name = "工况 " + std::to_string(tag.points.size() + 1);
        for (const char* name : names)
            if (std::none_of(tag.points.begin(), tag.points.end(), [&](const auto& p) { return p.name == name; })) {
                point.name = name;
                break;
            }
        tag.points.push_back(point);
        hand(std::move(tag), QStringLiteral("增加工况"));
    });
    connect(removePoint_, &QPushButton::clicked, this, [this] {
        project::Tag tag = tag_;
        tag.points.pop_back();
        hand(std::move(tag), QStringLiteral("删除工况"));
    });

    auto* valveBox = new QGroupBox(QStringLiteral("阀门"), this);
    auto* valveGrid = new QGridLayout(valveBox);
    const std::pair<const char*, const char*> valveChoosers[] = {
        {"valve_type", "阀门类型"}, {"valve_dn", "通径 DN"}, {"catalogue", "阀门目录"}};
    int valveRow = 0;
    for (const auto& [key, name] : valveChoosers) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(key));
        box->setAccessibleName(QString::fromUtf8(name));
        valveGrid->addWidget(new QLabel(QString::fromUtf8(name), this), valveRow, 0);
        valveGrid->addWidget(box, valveRow++, 1);
        choosers_[key] = box;
        const std::string k = key;
        connect(box, &QComboBox::activated, this, [this, k] { commitChoice(k); });
    }
    auto* pickCatalogue = new QPushButton(QStringLiteral("选择目录文件…"), this);
    pickCatalogue->setObjectName(QStringLiteral("pick_catalogue"));
    valveGrid->addWidget(pickCatalogue, valveRow, 1);
    connect(pickCatalogue, &QPushButton::clicked, this, &TagEditor::catalogueFileWanted);

    auto* top = new QHBoxLayout;
    top->addWidget(fluidBox);
    auto* right = new QVBoxLayout;
    right->addWidget(valveBox);
    right->addWidget(pipeBox);
    top->addLayout(right);
    layout->addWidget(tagError);
    layout->addLayout(titleGrid);
    layout->addLayout(top);
    layout->addWidget(pointsBox_);
    layout->addStretch(1);
    fluidGrid->setRowStretch(2 * (fluidRow + 1), 1);
    pipeGrid->setRowStretch(2 * (pipeRow + 1), 1);
}

void TagEditor::buildPoints() {
    // The point columns are rebuilt for each tag shown: one to five of them.
    for (auto it = edits_.begin(); it != edits_.end();) {
        if (it->first.find('_') != std::string::npos && std::isdigit(static_cast<unsigned char>(it->first.back())) &&
            it->second->parentWidget() == pointsBox_) {
            it = edits_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = choosers_.begin(); it != choosers_.end();)
        it = it->second->parentWidget() == pointsBox_ ? choosers_.erase(it) : std::next(it);
    while (QLayoutItem* item = pointsGrid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (auto it = errors_.begin(); it != errors_.end();)
        it = it->first.starts_with("point_") ? errors_.erase(it) : std::next(it);

    const std::size_t count = tag_.points.size();
    pointsGrid_->addWidget(new QLabel(QStringLiteral("名称"), pointsBox_), 0, 0);
    for (std::size_t i = 0; i < count; ++i) {
        auto* name = new QLineEdit(qs(tag_.points[i].name), pointsBox_);
        const std::string key = pointKey("name", i);
        name->setObjectName(qs(key));
        name->setAccessibleName(QStringLiteral("工况名称 %1").arg(i + 1));
        pointsGrid_->addWidget(name, 0, int(i) + 2);
        edits_[key] = name;
        connect(name, &QLineEdit::editingFinished, this, [this, key] { commitPointText(key); });
    }
    int row = 1;
    for (const PointRow& pointRow : kPointRows) {
        const QString text = label(pointRow.symbol, pointRow.name);
        pointsGrid_->addWidget(new QLabel(text, pointsBox_), row, 0);
        auto* unit = new QComboBox(pointsBox_);
        const std::string unitKey = std::string("unit_") + pointRow.key;
        unit->setObjectName(qs(unitKey));
        unit->setAccessibleName(text + QStringLiteral(" 单位"));
        for (const iecui::Unit* u : iecui::pointUnits(pointRow.key, tag_.medium))
            unit->addItem(qs(u->label), qs(u->key));
        unit->setCurrentIndex(unit->findData(qs(iecui::pointUnit(tag_, pointRow.key).key)));
        pointsGrid_->addWidget(unit, row, 1);
        choosers_[unitKey] = unit;
        connect(unit, &QComboBox::activated, this, [this, unitKey] { commitChoice(unitKey); });
        for (std::size_t i = 0; i < count; ++i) {
            auto* line = new QLineEdit(pointsBox_);
            const std::string key = pointKey(pointRow.key, i);
            line->setObjectName(qs(key));
            line->setAccessibleName(text + QLatin1Char(' ') + qs(tag_.points[i].name));
            pointsGrid_->addWidget(line, row, int(i) + 2);
            edits_[key] = line;
            connect(line, &QLineEdit::editingFinished, this, [this, key] { commitPointText(key); });
        }
        ++row;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string key = pointKey("point", i);
        QLabel* error = errorLine(pointsBox_, qs("error_" + key));
        error->setMinimumHeight(2 * error->fontMetrics().height());
        error->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        pointsGrid_->addWidget(error, row, int(i) + 2);
        errors_[key] = error;
    }
    for (std::size_t i = 0; i < count; ++i) pointsGrid_->setColumnStretch(int(i) + 2, 1);
    addPoint_->setEnabled(count < project::kMaxPoints);
    removePoint_->setEnabled(count > 1);
}

void TagEditor::showTag(const project::Tag& tag, const valve::Catalogue* catalogue) {
    showing_ = true;
    // A text kept for its error belongs to the tag it was typed into.
    if (tag.number != tag_.number)
        for (auto& [key, line] : errors_) line->clear();
    const bool sameShape = tag.points.size() == tag_.points.size() && tag.medium == tag_.medium &&
                           tag.units == tag_.units && !pointsGrid_->isEmpty();
    tag_ = tag;
    catalogue_ = catalogue;
    if (!sameShape) buildPoints();
    for (std::size_t i = 0; i < tag_.points.size(); ++i) {
        edits_.at(pointKey("name", i))->setText(qs(tag_.points[i].name));
        for (const PointRow& pointRow : kPointRows) {
            const std::string key = pointKey(pointRow.key, i);
            // A text that could not be read stays until it is put right.
            if (!errors_.at(pointKey("point", i))->text().isEmpty() && edits_.at(key)->hasFocus()) continue;
            edits_.at(key)->setText(pointText(tag_, i, pointRow.key, separator_));
        }
    }

    for (const TextField& field : kTextFields) edits_.at(field.key)->setText(qs((tag_.*field.member).value_or("")));

    QComboBox* medium = choosers_.at("medium");
    medium->setCurrentIndex(medium->findData(int(tag_.medium)));
    QComboBox* fluid = choosers_.at("fluid");
    fluid->clear();
    switch (tag_.medium) {
    case project::Medium::Liquid:
        fluid->addItem(QStringLiteral("自定义"), QString());
        fluid->addItem(QStringLiteral("水"), QStringLiteral("water"));
        break;
    case project::Medium::Gas:
        fluid->addItem(QStringLiteral("自定义"), QString());
        for (const fluid::Gas& gas : fluid::gases()) fluid->addItem(qs(gas.name_zh), qs(gas.key));
        break;
    case project::Medium::Steam:
        fluid->addItem(QStringLiteral("水蒸气"), QString());
        break;
    }
    fluid->setCurrentIndex(std::max(0, fluid->findData(qs(tag_.fluid.value_or("")))));
    fluid->setEnabled(tag_.medium != project::Medium::Steam);

    for (const TagField& field : kTagFields) {
        const bool shown = tag_.medium == project::Medium::Liquid ? field.liquid
                           : tag_.medium == project::Medium::Gas  ? field.gas
                                                                  : field.steam;
        QLineEdit* line = edits_.at(field.key);
        for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(labels_.at(field.key)),
                 units_.at(field.key), static_cast<QWidget*>(errors_.at(field.key))})
            w->setVisible(shown);
        const iecui::Unit& unit = iecui::tagFieldUnit(tag_, field.key);
        if (QComboBox* chooser = this->chooser("unit_" + std::string(field.key)))
            chooser->setCurrentIndex(chooser->findData(qs(unit.key)));
        if (!errors_.at(field.key)->text().isEmpty()) continue;
        const std::optional<double> value = field.member(tag_);
        line->setText(value ? fieldText(*value, unit, separator_) : QString());
        line->setPlaceholderText(QString());
    }

    noiseSelect_->setChecked(tag_.limits.noiseSelect);

    QComboBox* pipeSize = choosers_.at("pipe_size");
    pipeSize->setCurrentIndex(std::max(0, pipeSize->findData(pipeSizeKey(tag_.pipe))));

    QComboBox* type = choosers_.at("valve_type");
    type->clear();
    type->addItem(QStringLiteral("不选阀门"), QString());
    std::vector<std::string> types;
    if (catalogue_)
        for (const valve::CatalogueValve& v : catalogue_->valves)
            if (std::find(types.begin(), types.end(), v.type) == types.end()) types.push_back(v.type);
    if (tag_.valve && std::find(types.begin(), types.end(), tag_.valve->type) == types.end())
        types.push_back(tag_.valve->type);
    for (const std::string& t : types) type->addItem(qs(t), qs(t));
    type->setCurrentIndex(tag_.valve ? type->findData(qs(tag_.valve->type)) : 0);
    QComboBox* dn = choosers_.at("valve_dn");
    dn->clear();
    dn->addItem(QStringLiteral("自动选型"), 0);
    if (tag_.valve && catalogue_)
        for (const valve::CatalogueValve& v : catalogue_->valves)
            if (v.type == tag_.valve->type) dn->addItem(QStringLiteral("DN%1").arg(v.dn), v.dn);
    dn->setCurrentIndex(tag_.valve && tag_.valve->dn ? std::max(0, dn->findData(*tag_.valve->dn)) : 0);
    dn->setEnabled(tag_.valve.has_value());
    QComboBox* file = choosers_.at("catalogue");
    file->clear();
    file->addItem(QStringLiteral("典型目录"), QString());
    if (tag_.valve && tag_.valve->catalogue) {
        file->addItem(qs(*tag_.valve->catalogue), qs(*tag_.valve->catalogue));
        file->setCurrentIndex(1);
    }
    showing_ = false;
}

void TagEditor::showSizing(const workbench::TagSizing& sizing) {
    setError("tag", sizing.error ? qs(iecui::tagErrorText(*sizing.error)) : QString());
    // The first point sized with its inputs tells the libraries' values.
    const workbench::PointInput* input = nullptr;
    for (const workbench::PointSizing& point : sizing.points)
        if (point.input) {
            input = &*point.input;
            break;
        }
    for (std::size_t i = 0; i < sizing.points.size(); ++i) {
        const auto errorKey = pointKey("point", i);
        if (!errors_.count(errorKey)) continue;
        const workbench::PointError* error = sizing.points[i].error();
        QString text;
        if (error) text = qs(error->field) + QStringLiteral("：") + qs(iecui::pointErrorText(*error, separator_));
        errors_.at(errorKey)->setText(text);
    }
    if (!input) return;
    for (const workbench::PointSizing& point : sizing.points)
        for (const workbench::PropertyOrigin& origin : point.origins) {
            if (origin.origin == workbench::Origin::Typed) continue;
            const std::string_view key = workbench::propertyKey(origin.property);
            const auto value = iecui::inputValue(*input, key);
            const auto line = edits_.find(key);
            if (value && line != edits_.end())
                line->second->setPlaceholderText(qs(kv::significantText(
                    iecui::fromLibrary(*value, iecui::tagFieldUnit(tag_, key), 0), kv::kResultDigits, separator_)));
        }
}

QLineEdit* TagEditor::edit(std::string_view key) const {
    const auto it = edits_.find(key);
    return it == edits_.end() ? nullptr : it->second;
}

QLabel* TagEditor::errorLabel(std::string_view key) const {
    const auto it = errors_.find(key);
    return it == errors_.end() ? nullptr : it->second;
}

QComboBox* TagEditor::chooser(std::string_view key) const {
    const auto it = choosers_.find(key);
    return it == choosers_.end() ? nullptr : it->second;
}

void TagEditor::setError(const std::string& key, const QString& message) {
    if (QLabel* line = errorLabel(key)) line->setText(message);
}

namespace {

// One field's text by the program's number syntax: empty and not required
// is no value; the message, when it cannot be read, in the window's words.
std::optional<double> readField(const QString& text, bool required, char separator, QString& error) {
    const std::string typed = text.toStdString();
    const auto read = [&](std::string_view) -> std::string_view { return typed; };
    iec::FieldNumbers numbers(read, separator);
    const std::optional<double> value = required ? numbers.required("x") : numbers.optional("x");
    error = numbers.errors().empty() ? QString()
                                     : qs(iecui::errorText(numbers.errors().front(), separator, text.toStdString()));
    return error.isEmpty() ? value : std::nullopt;
}

}  // namespace

void TagEditor::commitNumber(const std::string& key) {
    if (showing_) return;
    const auto field =
        std::find_if(std::begin(kTagFields), std::end(kTagFields), [&](const TagField& f) { return f.key == key; });
    QString error;
    const std::optional<double> value = readField(edits_.at(key)->text(), false, separator_, error);
    setError(key, error);
    if (!error.isEmpty()) return;
    // The text as shown stands for the value held, not for its rounding.
    const std::optional<double> held = field->member(tag_);
    if (edits_.at(key)->text() == (held ? fieldText(*held, iecui::tagFieldUnit(tag_, key), separator_) : QString()))
        return;
    project::Tag tag = tag_;
    // The field's own unit: a pressure of the fluid is absolute, so no
    // atmosphere counts.
    const std::optional<double> library =
        value ? std::optional(iecui::toLibrary(*value, iecui::tagFieldUnit(tag, key), 0)) : std::nullopt;
    std::optional<double>& member = field->member(tag);
    if (member == library) return;
    member = library;
    hand(std::move(tag), labels_.at(key)->text());
}

void TagEditor::commitText(const std::string& key) {
    if (showing_) return;
    const auto field =
        std::find_if(std::begin(kTextFields), std::end(kTextFields), [&](const TextField& f) { return f.key == key; });
    project::Tag tag = tag_;
    tag.*field->member = project::typedText(tag_.*field->member, edits_.at(key)->text().toStdString());
    if (tag == tag_) return;
    hand(std::move(tag), QString::fromUtf8(field->label));
}

void TagEditor::commitPointText(const std::string& key) {
    if (showing_) return;
    const std::size_t cut = key.rfind('_');
    const std::string row = key.substr(0, cut);
    const std::size_t index = std::stoul(key.substr(cut + 1));
    if (index >= tag_.points.size()) return;
    project::Tag tag = tag_;
    project::OperatingPoint& point = tag.points[index];
    const QString text = edits_.at(key)->text();
    QString error;
    if (row == "name") {
        if (text.trimmed().isEmpty()) {
            setError(pointKey("point", index), QStringLiteral("工况名称必须填写"));
            return;
        }
        point.name = text.trimmed().toStdString();
    } else {
        const std::optional<double> typed = readField(text, row != "t", separator_, error);
        if (!error.isEmpty()) {
            const auto pointRow = std::find_if(
                std::begin(kPointRows), std::end(kPointRows), [&](const PointRow& r) { return r.key == row; });
            setError(pointKey("point", index), label(pointRow->symbol, pointRow->name) + QStringLiteral("：") + error);
            return;
        }
        // The text as shown stands for the value held, not for its rounding.
        if (text != pointText(tag_, index, row, separator_))
            setPointValue(point, row, iecui::pointUnit(tag, row), typed, atmosphere_kPa(tag));
    }
    setError(pointKey("point", index), QString());
    if (tag == tag_) return;
    hand(std::move(tag), qs(tag_.points[index].name));
}

void TagEditor::commitChoice(const std::string& key) {
    if (showing_) return;
    project::Tag tag = tag_;
    QComboBox* box = choosers_.at(key);
    const QVariant data = box->currentData();
    if (key == "medium") {
        tag.medium = project::Medium(data.toInt());
        tag.fluid.reset();
        tag.units.flow.reset();
    } else if (key == "fluid") {
        tag.fluid = data.toString().isEmpty() ? std::nullopt : std::optional(data.toString().toStdString());
    } else if (key == "pipe_size") {
        const QStringList parts = data.toString().split(QLatin1Char(':'));
        if (parts.size() != 2) return;  // 自定义: the typed D2 and wall stand
        const auto size = pipes::findSize(*pipes::findSeries(parts[0].toStdString()), parts[1].toInt());
        tag.pipe.d2_mm = size->inside_mm();
        tag.pipe.wall_mm = size->wall_mm;
    } else if (key == "valve_type") {
        if (data.toString().isEmpty()) {
            tag.valve.reset();
        } else {
            const auto catalogue = tag.valve ? tag.valve->catalogue : std::nullopt;
            tag.valve = project::ValveChoice{data.toString().toStdString(), std::nullopt, catalogue};
        }
    } else if (key == "valve_dn") {
        if (!tag.valve) return;
        tag.valve->dn = data.toInt() > 0 ? std::optional(data.toInt()) : std::nullopt;
    } else if (key == "catalogue") {
        if (!tag.valve) tag.valve = project::ValveChoice{};
        tag.valve->catalogue = data.toString().isEmpty() ? std::nullopt : std::optional(data.toString().toStdString());
    } else if (key.starts_with("unit_") && iecui::tagFieldQuantity(key.substr(5)) != iecui::Quantity::None) {
        // The text as it stands, read in the unit now chosen.
        const std::string field = key.substr(5);
        iecui::chosenUnitKey(tag.units, field) = data.toString().toStdString();
        QString error;
        const auto typed = readField(edits_.at(field)->text(), false, separator_, error);
        const auto member = std::find_if(
            std::begin(kTagFields), std::end(kTagFields), [&](const TagField& f) { return f.key == field; });
        if (typed) member->member(tag) = iecui::toLibrary(*typed, iecui::tagFieldUnit(tag, field), 0);
    } else if (key.starts_with("unit_")) {
        // The texts as they stand, read in the unit now chosen.
        const std::string row = key.substr(5);
        iecui::chosenUnitKey(tag.units, row) = data.toString().toStdString();
        const iecui::Unit& unit = iecui::pointUnit(tag, row);
        for (std::size_t i = 0; i < tag.points.size(); ++i) {
            QString error;
            const auto typed = readField(edits_.at(pointKey(row, i))->text(), false, separator_, error);
            if (typed) setPointValue(tag.points[i], row, unit, typed, atmosphere_kPa(tag));
        }
    }
    if (tag == tag_) return;
    hand(std::move(tag), box->accessibleName());
}

void TagEditor::hand(project::Tag tag, const QString& what) { emit edited(tag, what); }
