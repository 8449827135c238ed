#include "WorkbenchWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QUndoCommand>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>
#include <utility>
#include <variant>

#include "CharacteristicPlot.h"
#include "Datasheet.h"
#include "Export.h"
#include "IecWindow.h"
#include "ImportDialog.h"
#include "NumberText.h"
#include "PointPage.h"
#include "ProjectInfoDialog.h"
#include "Report.h"
#include "ResultsView.h"
#include "Table.h"
#include "TagEditor.h"
#include "Texts.h"
#include "Utf8.h"

using uishared::qs;

namespace {

constexpr int kRecoveryInterval_ms = 30000;
constexpr int kRecentFiles = 8;
const QString kFileFilter = QStringLiteral("调节阀项目 (*.kvproj)");
// A refused import lists this many of its rows; the box's details, all.
constexpr qsizetype kShownRefusals = 12;

// Every export's failure, the tag list's and the data sheets'.
QString cannotExportText(const QString& path) {
    return QStringLiteral("无法导出 %1：不能写入此文件。请确认文件夹存在且可写入，文件没有被其他程序打开。")
        .arg(QDir::toNativeSeparators(path));
}

// The one box of the window: its caption, icon and text, read by the tests;
// details, when given, behind its 显示详细信息 button.
void say(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& details = QString()) {
    QMessageBox box(icon, QStringLiteral("调节阀项目"), text, QMessageBox::Ok, parent);
    if (!details.isEmpty()) box.setDetailedText(details);
    box.exec();
}

// Where a click's unforeseen failure ends, said in the window's one box: no
// exception crosses Qt's frames.
template <class Handler>
void guarded(QWidget* parent, Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception&) {
        say(parent, QMessageBox::Critical, QStringLiteral("操作未能完成：程序内部出错。"));
    }
}

// The settings' key of the mapping chosen for a header row: a digest, since
// a header may hold any character, a slash among them.
QString mappingKey(const std::vector<std::string>& headers) {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const std::string& header : headers) {
        digest.addData(QByteArrayView(header.data(), qsizetype(header.size())));
        digest.addData(QByteArrayView("\0", 1));
    }
    return QStringLiteral("workbench/importMappings/") + QString::fromLatin1(digest.result().toHex());
}

std::filesystem::path pathOf(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

class TagEdit : public QUndoCommand {
public:
    TagEdit(WorkbenchWindow& window, int index, project::Tag before, project::Tag after, const QString& text)
        : QUndoCommand(text), window_(window), index_(index), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { window_.setTag(index_, before_); }
    void redo() override { window_.setTag(index_, after_); }

private:
    WorkbenchWindow& window_;
    int index_;
    project::Tag before_, after_;
};

class TagsEdit : public QUndoCommand {
public:
    TagsEdit(WorkbenchWindow& window, std::vector<project::Tag> before, int selectedBefore,
        std::vector<project::Tag> after, int selectedAfter, const QString& text)
        : QUndoCommand(text), window_(window), before_(std::move(before)), after_(std::move(after)),
          selectedBefore_(selectedBefore), selectedAfter_(selectedAfter) {}
    void undo() override { window_.setTags(before_, selectedBefore_); }
    void redo() override { window_.setTags(after_, selectedAfter_); }

private:
    WorkbenchWindow& window_;
    std::vector<project::Tag> before_, after_;
    int selectedBefore_, selectedAfter_;
};

class CoefficientEdit : public QUndoCommand {
public:
    CoefficientEdit(WorkbenchWindow& window, std::optional<project::Coefficient> before,
        std::optional<project::Coefficient> after, const QString& text)
        : QUndoCommand(text), window_(window), before_(before), after_(after) {}
    void undo() override { window_.setCoefficient(before_); }
    void redo() override { window_.setCoefficient(after_); }

private:
    WorkbenchWindow& window_;
    std::optional<project::Coefficient> before_, after_;
};

class TitleEdit : public QUndoCommand {
public:
    TitleEdit(WorkbenchWindow& window, project::TitleBlock before, project::TitleBlock after, const QString& text)
        : QUndoCommand(text), window_(window), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { window_.setTitle(before_); }
    void redo() override { window_.setTitle(after_); }

private:
    WorkbenchWindow& window_;
    project::TitleBlock before_, after_;
};

project::Tag newTag(const QString& number) {
    project::Tag tag;
    tag.number = number.toStdString();
    tag.points.push_back(project::OperatingPoint{.name = "正常"});
    return tag;
}

}  // namespace

WorkbenchWindow::WorkbenchWindow(QSettings* settings, QString dataFolder, char decimalSeparator, QWidget* parent)
    : QMainWindow(parent), ownSettings_(settings ? nullptr : std::make_unique<QSettings>()),
      settings_(settings ? settings : ownSettings_.get()),
      dataFolder_(dataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       : std::move(dataFolder)),
      separator_(decimalSeparator) {
    setObjectName(QStringLiteral("workbench"));
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splitter"));
    setCentralWidget(splitter_);

    auto* listPanel = new QWidget(splitter_);
    auto* listLayout = new QVBoxLayout(listPanel);
    tags_ = new QListWidget(listPanel);
    tags_->setObjectName(QStringLiteral("tags"));
    tags_->setAccessibleName(QStringLiteral("位号"));
    // Ctrl- and Shift-clicks pick the tags whose sheets are printed; the
    // editor shows the current one.
    tags_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listLayout->addWidget(new QLabel(QStringLiteral("位号"), listPanel));
    listLayout->addWidget(tags_);
    auto* buttons = new QGridLayout;
    const std::pair<const char*, const char*> tagButtons[] = {{"new_tag", "新建"}, {"copy_tag", "复制"},
        {"delete_tag", "删除"}, {"rename_tag", "重命名"}, {"tag_up", "上移"}, {"tag_down", "下移"}};
    int b = 0;
    for (const auto& [name, text] : tagButtons) {
        auto* button = new QPushButton(QString::fromUtf8(text), listPanel);
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button, b / 2, b % 2);
        ++b;
    }
    listLayout->addLayout(buttons);
    connect(listPanel->findChild<QPushButton*>(QStringLiteral("new_tag")), &QPushButton::clicked, this,
        &WorkbenchWindow::addTag);
    connect(listPanel->findChild<QPushButton*>(QStringLiteral("copy_tag")), &QPushButton::clicked, this,
        &WorkbenchWindow::copyTag);
    connect(listPanel->findChild<QPushButton*>(QStringLiteral("delete_tag")), &QPushButton::clicked, this,
        &WorkbenchWindow::deleteTag);
    connect(listPanel->findChild<QPushButton*>(QStringLiteral("rename_tag")), &QPushButton::clicked, this,
        &WorkbenchWindow::renameTag);
    connect(listPanel->findChild<QPushButton*>(QStringLiteral("tag_up")), &QPushButton::clicked, this,
        [this] { moveTag(-1); });
    connect(listPanel->findChild<QPushButton*>(QStringLiteral("tag_down")), &QPushButton::clicked, this,
        [this] { moveTag(1); });
    connect(tags_, &QListWidget::currentRowChanged, this, [this] { refresh(); });

    auto* scroll = new QScrollArea(splitter_);
    scroll->setWidgetResizable(true);
    editor_ = new TagEditor(separator_, scroll);
    editor_->setObjectName(QStringLiteral("editor"));
    scroll->setWidget(editor_);
    connect(editor_, &TagEditor::edited, this, &WorkbenchWindow::pushTagEdit);
    connect(editor_, &TagEditor::catalogueFileWanted, this, &WorkbenchWindow::chooseCatalogue);

    // Both panels scroll, so that the window fits a small screen.
    auto* resultsScroll = new QScrollArea(splitter_);
    resultsScroll->setWidgetResizable(true);
    auto* results = new QWidget(resultsScroll);
    buildResults(results);
    resultsScroll->setWidget(results);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 2);
    splitter_->setStretchFactor(2, 2);

    buildMenus();
    connect(&undo_, &QUndoStack::cleanChanged, this, &WorkbenchWindow::updateTitle);
    connect(&recoveryTimer_, &QTimer::timeout, this, &WorkbenchWindow::writeRecovery);
    const int interval = qEnvironmentVariableIntValue("KVCALC_RECOVERY_INTERVAL_MS");
    recoveryTimer_.start(interval > 0 ? interval : kRecoveryInterval_ms);

    resize(QSize(1440, 900).boundedTo(screen()->availableSize()));
    splitter_->setSizes({180, 700, 560});
    restoreGeometry(settings_->value(QStringLiteral("workbench/geometry")).toByteArray());
    splitter_->restoreState(settings_->value(QStringLiteral("workbench/splitter")).toByteArray());
    refresh();
    updateTitle();
}

WorkbenchWindow::~WorkbenchWindow() {
    // The commands call back into the window: none may outlive its widgets,
    // nor may a field committed as the window goes.
    editor_->disconnect(this);
    undo_.clear();
    single_.reset();
}

void WorkbenchWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("新建(&N)"), QKeySequence::New, this, [this] {
        if (maybeSave()) newProject();
    });
    file->addAction(QStringLiteral("打开(&O)…"), QKeySequence::Open, this, &WorkbenchWindow::openDialog);
    saveAction_ = file->addAction(QStringLiteral("保存(&S)"), QKeySequence::Save, this, &WorkbenchWindow::save);
    saveAsAction_ =
        file->addAction(QStringLiteral("另存为(&A)…"), QKeySequence::SaveAs, this, &WorkbenchWindow::saveAs);
    recentMenu_ = file->addMenu(QStringLiteral("最近打开的项目(&R)"));
    file->addSeparator();
    projectInfoAction_ =
        file->addAction(QStringLiteral("项目信息…"), this, [this] { guarded(this, [&] { editProjectInfo(); }); });
    file->addSeparator();
    copyAction_ = file->addAction(QStringLiteral("复制结果(&C)"), this, &WorkbenchWindow::copyResults);
    reportAction_ = file->addAction(QStringLiteral("保存报告(&P)…"), this, &WorkbenchWindow::saveReport);
    file->addSeparator();
    importAction_ = file->addAction(QStringLiteral("导入 CSV…"), this, [this] {
        guarded(this, [&] {
            const QString path = QFileDialog::getOpenFileName(
                this, QStringLiteral("导入 CSV"), QString(), QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)"));
            if (!path.isEmpty()) importCsv(path);
        });
    });
    const auto exportDialog = [this](TableFile kind) {
        guarded(this, [&] {
            const bool csv = kind == TableFile::Csv;
            const QString path =
                QFileDialog::getSaveFileName(this, csv ? QStringLiteral("导出 CSV") : QStringLiteral("导出 Excel"),
                    documentTitle() + (csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx")),
                    csv ? QStringLiteral("CSV 文件 (*.csv)") : QStringLiteral("Excel 工作簿 (*.xlsx)"));
            if (!path.isEmpty()) exportTable(path, kind);
        });
    };
    file->addAction(QStringLiteral("导出 CSV…"), this, [exportDialog] { exportDialog(TableFile::Csv); });
    file->addAction(QStringLiteral("导出 Excel…"), this, [exportDialog] { exportDialog(TableFile::Xlsx); });
    file->addSeparator();
    sheetActions_ = {file->addAction(QStringLiteral("导出数据表 (PDF)…"), this, &WorkbenchWindow::exportSheets),
        file->addAction(QStringLiteral("打印…"), QKeySequence::Print, this, &WorkbenchWindow::printSheets),
        file->addAction(QStringLiteral("打印预览…"), this, &WorkbenchWindow::previewSheets)};
    file->addSeparator();
    file->addAction(QStringLiteral("退出(&X)"), QKeySequence::Quit, this, &QWidget::close);
    fillRecent();

    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    QAction* undo = undo_.createUndoAction(this, QStringLiteral("撤销"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = undo_.createRedoAction(this, QStringLiteral("重做"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);

    QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
    auto* coefficients = new QActionGroup(this);
    kvFirst_ = view->addAction(QStringLiteral("Kv 在前"));
    cvFirst_ = view->addAction(QStringLiteral("Cv 在前"));
    for (QAction* action : {kvFirst_, cvFirst_}) {
        action->setCheckable(true);
        coefficients->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] {
            const project::Coefficient first = action == cvFirst_ ? project::Coefficient::Cv : project::Coefficient::Kv;
            if (project_.readOnly || first == coefficientFirst()) {
                (coefficientFirst() == project::Coefficient::Cv ? cvFirst_ : kvFirst_)->setChecked(true);
                return;
            }
            undo_.push(new CoefficientEdit(*this, project_.units.coefficient, first, action->text()));
        });
    }
    kvFirst_->setChecked(true);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    tools->addAction(QStringLiteral("单点计算(&S)"), this, [this] {
        // One, kept until the workbench goes: it writes its pages into the
        // workbench's settings as it closes.
        if (!single_) single_ = std::make_unique<IecWindow>(settings_, separator_);
        single_->show();
        single_->raise();
    });
}

void WorkbenchWindow::buildResults(QWidget* parent) {
    auto* layout = new QVBoxLayout(parent);
    pointResults_ = new QTableWidget(parent);
    pointResults_->setObjectName(QStringLiteral("point_results"));
    pointResults_->setAccessibleName(QStringLiteral("各工况结果"));
    pointResults_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pointResults_->setRowCount(iecui::kResultRows);
    // The rows' names before the rows are fitted to them: each name set
    // afterwards would fit every row again.
    pointResults_->setVerticalHeaderLabels(iecui::resultRowNames(coefficientFirst()));
    pointResults_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    pointResults_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    pointResults_->setMinimumHeight(pointResults_->fontMetrics().height() * 20);
    layout->addWidget(pointResults_);
    auto* valveLine = new QLabel(parent);
    valveLine->setObjectName(QStringLiteral("valve_used"));
    valveLine->setWordWrap(true);
    valveLine->setMinimumHeight(valveLine->fontMetrics().height());
    layout->addWidget(valveLine);
    plot_ = new CharacteristicPlot(parent);
    plot_->setObjectName(QStringLiteral("plot"));
    layout->addWidget(plot_);
    auto* pick = new QHBoxLayout;
    pick->addWidget(new QLabel(QStringLiteral("详细结果：工况"), parent));
    detailPoint_ = new QComboBox(parent);
    detailPoint_->setObjectName(QStringLiteral("detail_point"));
    detailPoint_->setAccessibleName(QStringLiteral("详细结果的工况"));
    pick->addWidget(detailPoint_, 1);
    layout->addLayout(pick);
    details_ = new ResultsView(parent);
    details_->setObjectName(QStringLiteral("results"));
    layout->addWidget(details_);
    connect(detailPoint_, &QComboBox::currentIndexChanged, this, &WorkbenchWindow::showPoint);
}

int WorkbenchWindow::currentTag() const { return tags_->currentRow(); }

void WorkbenchWindow::selectTag(int index) { tags_->setCurrentRow(index); }

QString WorkbenchWindow::recoveryPath() const { return QDir(dataFolder_).filePath(QStringLiteral("recovery.kvproj")); }

bool WorkbenchWindow::isModified() const { return restored_ || !undo_.isClean(); }

void WorkbenchWindow::setTag(int index, const project::Tag& tag) {
    project_.tags.at(std::size_t(index)) = tag;
    if (tags_->item(index)->text() != qs(tag.number)) tags_->item(index)->setText(qs(tag.number));
    if (currentTag() == index)
        refresh();
    else
        selectTag(index);
}

void WorkbenchWindow::setTags(const std::vector<project::Tag>& tags, int selected) {
    project_.tags = tags;
    fillList();
    selectTag(std::min(selected, int(tags.size()) - 1));
    refresh();
}

void WorkbenchWindow::setTitle(const project::TitleBlock& title) { project_.title = title; }

void WorkbenchWindow::editProjectInfo() {
    if (project_.readOnly) return;
    ProjectInfoDialog dialog(project_.title, this);
    if (dialog.exec() != QDialog::Accepted) return;
    project::TitleBlock title = dialog.title();
    if (title == project_.title) return;
    undo_.push(new TitleEdit(*this, project_.title, std::move(title), QStringLiteral("项目信息")));
}

void WorkbenchWindow::setCoefficient(std::optional<project::Coefficient> first) {
    project_.units.coefficient = first;
    refresh();
}

project::Coefficient WorkbenchWindow::coefficientFirst() const {
    return project_.units.coefficient.value_or(project::Coefficient::Kv);
}

void WorkbenchWindow::fillList() {
    const QSignalBlocker block(tags_);
    tags_->clear();
    for (const project::Tag& tag : project_.tags) tags_->addItem(qs(tag.number));
}

void WorkbenchWindow::pushTagEdit(const project::Tag& tag, const QString& what) {
    const int index = currentTag();
    if (index < 0 || project_.readOnly) return;
    undo_.push(new TagEdit(*this, index, project_.tags[std::size_t(index)], tag, what));
}

void WorkbenchWindow::pushTags(std::vector<project::Tag> tags, int selected, const QString& what) {
    if (project_.readOnly) return;
    undo_.push(new TagsEdit(*this, project_.tags, currentTag(), std::move(tags), selected, what));
}

QString WorkbenchWindow::uniqueNumber(const QString& base) const {
    for (int n = 1;; ++n) {
        // "FV-" is counted from 1; a copy's name takes a count from its second.
        const QString number = n == 1 && !base.endsWith(QLatin1Char('-')) ? base : base + QString::number(n);
        const std::string text = number.toStdString();
        if (std::none_of(project_.tags.begin(), project_.tags.end(), [&](const auto& t) { return t.number == text; }))
            return number;
    }
}

void WorkbenchWindow::addTag() {
    auto tags = project_.tags;
    const int at = currentTag() + 1;
    tags.insert(tags.begin() + at, newTag(uniqueNumber(QStringLiteral("FV-"))));
    pushTags(std::move(tags), at, QStringLiteral("新建位号"));
}

void WorkbenchWindow::copyTag() {
    const int index = currentTag();
    if (index < 0) return;
    auto tags = project_.tags;
    project::Tag copy = tags[std::size_t(index)];
    copy.number = uniqueNumber(qs(copy.number) + QStringLiteral("-副本")).toStdString();
    tags.insert(tags.begin() + index + 1, std::move(copy));
    pushTags(std::move(tags), index + 1, QStringLiteral("复制位号"));
}

void WorkbenchWindow::deleteTag() {
    const int index = currentTag();
    if (index < 0) return;
    auto tags = project_.tags;
    tags.erase(tags.begin() + index);
    pushTags(std::move(tags), std::min(index, int(tags.size()) - 1), QStringLiteral("删除位号"));
}

void WorkbenchWindow::renameTag() {
    const int index = currentTag();
    if (index < 0) return;
    const QString old = qs(project_.tags[std::size_t(index)].number);
    const QString number =
        QInputDialog::getText(this, QStringLiteral("重命名位号"), QStringLiteral("位号"), QLineEdit::Normal, old)
            .trimmed();
    if (number.isEmpty() || number == old) return;
    const std::string text = number.toStdString();
    if (std::any_of(project_.tags.begin(), project_.tags.end(), [&](const auto& t) { return t.number == text; })) {
        say(this, QMessageBox::Warning, QStringLiteral("位号「%1」已存在。").arg(number));
        return;
    }
    project::Tag tag = project_.tags[std::size_t(index)];
    tag.number = text;
    pushTagEdit(tag, QStringLiteral("重命名位号"));
}

void WorkbenchWindow::moveTag(int step) {
    const int index = currentTag();
    const int to = index + step;
    if (index < 0 || to < 0 || to >= int(project_.tags.size())) return;
    auto tags = project_.tags;
    std::swap(tags[std::size_t(index)], tags[std::size_t(to)]);
    pushTags(std::move(tags), to, step < 0 ? QStringLiteral("上移位号") : QStringLiteral("下移位号"));
}

const valve::Catalogue* WorkbenchWindow::catalogueOf(const project::Tag& tag) {
    catalogueError_.clear();
    // Without a valve, the default catalogue still offers its types.
    try {
        return tag.valve ? &shelf().catalogueOf(tag) : &shelf().defaultCatalogue();
    } catch (const valve::CatalogueError& error) {
        catalogueError_ = QStringLiteral("无法读取阀门目录：") + qs(error.what());
    } catch (const workbench::NoTypicalCatalogue&) {
        catalogueError_ = QStringLiteral("找不到典型阀门目录 typical.csv");
    }
    return nullptr;
}

workbench::CatalogueShelf& WorkbenchWindow::shelf() {
    if (!shelf_) {
        const QString folder = path_.isEmpty() ? QString() : QFileInfo(path_).absolutePath();
        shelf_ = std::make_unique<workbench::CatalogueShelf>(pathOf(folder), std::nullopt);
    }
    return *shelf_;
}

QString WorkbenchWindow::documentTitle() const {
    if (project_.title.name && !project_.title.name->empty()) return qs(*project_.title.name);
    return path_.isEmpty() ? QStringLiteral("未命名项目") : QFileInfo(path_).completeBaseName();
}

std::vector<int> WorkbenchWindow::sheetSelection() const {
    std::vector<int> rows;
    for (const QModelIndex& index : tags_->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    // One tag picked is the current one: every tag is printed.
    if (rows.size() < 2) rows.clear();
    return rows;
}

void WorkbenchWindow::exportSheets() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出数据表"),
        documentTitle() + QStringLiteral(".pdf"), QStringLiteral("PDF 文件 (*.pdf)"));
    if (!path.isEmpty()) exportSheetsTo(path);
}

bool WorkbenchWindow::exportSheetsTo(const QString& path) {
    const std::vector<workbench::TagSizing> sizings = iecui::sizeTags(project_, shelf());
    if (!iecui::writeDatasheetPdf(path, {project_, sizings, {}, documentTitle(), QDate::currentDate(), separator_})) {
        say(this, QMessageBox::Warning, cannotExportText(path));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("数据表已导出：%1").arg(QDir::toNativeSeparators(path)));
    return true;
}

bool WorkbenchWindow::importCsv(const QString& path) {
    if (project_.readOnly) return false;
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(this, QMessageBox::Warning, QStringLiteral("无法读取文件 %1。").arg(name));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    const std::vector<std::vector<std::string>> records =
        exchange::csvRecords(text, 1 + std::size_t(ImportDialog::kPreviewRows));
    // A file without a header has nothing to map: the import says why.
    exchange::Mapping mapping;
    if (!records.empty()) {
        ImportDialog dialog(records, offeredMapping(records.front()), this);
        if (dialog.exec() != QDialog::Accepted) return false;
        mapping = dialog.mapping();
        rememberMapping(records.front(), mapping);
    }
    const exchange::ImportResult result = exchange::importTags(project_, text, mapping, separator_);
    if (const auto* refusals = std::get_if<std::vector<exchange::Refusal>>(&result)) {
        QStringList rows;
        for (const exchange::Refusal& refusal : *refusals) rows << qs(iecui::importRefusalText(refusal, separator_));
        const qsizetype shown = std::min(rows.size(), kShownRefusals);
        QString said =
            QStringLiteral("无法导入 %1，项目未作改动：\n").arg(name) + rows.mid(0, shown).join(QLatin1Char('\n'));
        if (rows.size() > shown) said += QStringLiteral("\n……另有 %1 处，见详细信息。").arg(rows.size() - shown);
        say(this, QMessageBox::Warning, said, rows.size() > shown ? rows.join(QLatin1Char('\n')) : QString());
        return false;
    }
    const exchange::Imported& imported = std::get<exchange::Imported>(result);
    if (imported.added.empty() && imported.updated.empty()) {
        statusBar()->showMessage(QStringLiteral("%1 中没有位号").arg(name));
        return false;
    }
    // The first tag added is shown, else the one that was.
    const int shownTag = imported.added.empty() ? currentTag() : int(project_.tags.size());
    pushTags(imported.project.tags, shownTag, QStringLiteral("导入 CSV"));
    statusBar()->showMessage(QStringLiteral("已导入 %1：新增 %2 个位号，更新 %3 个位号")
                                 .arg(name)
                                 .arg(imported.added.size())
                                 .arg(imported.updated.size()));
    return true;
}

exchange::Mapping WorkbenchWindow::offeredMapping(const std::vector<std::string>& headers) const {
    const QStringList fields =
        settings_->value(mappingKey(headers)).toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() != qsizetype(headers.size())) return exchange::proposeMapping(headers);
    exchange::Mapping mapping;
    for (std::size_t c = 0; c < headers.size(); ++c)
        if (!fields[qsizetype(c)].isEmpty()) mapping[headers[c]] = fields[qsizetype(c)].toStdString();
    return mapping;
}

void WorkbenchWindow::rememberMapping(const std::vector<std::string>& headers, const exchange::Mapping& mapping) {
    // The fields by column, 忽略 empty: the keys hold no comma.
    QStringList fields;
    for (const std::string& header : headers) {
        const auto found = mapping.find(header);
        fields << (found == mapping.end() ? QString() : qs(found->second));
    }
    settings_->setValue(mappingKey(headers), fields.join(QLatin1Char(',')));
}

bool WorkbenchWindow::exportTable(const QString& path, TableFile kind) {
    const std::vector<workbench::TagSizing> sizings = iecui::sizeTags(project_, shelf());
    const exchange::Table table = exchange::projectTable(project_, sizings, iecui::shownCondition);
    try {
        if (kind == TableFile::Csv)
            exchange::writeCsvFile(pathOf(path), table, separator_);
        else
            exchange::writeXlsxFile(pathOf(path), table);
    } catch (const exchange::ExportError&) {
        say(this, QMessageBox::Warning, cannotExportText(path));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("已导出：%1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void WorkbenchWindow::printSheets() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    paintSheets(printer);
}

bool WorkbenchWindow::paintSheets(QPrinter& printer) {
    printer.setDocName(documentTitle());
    const std::vector<workbench::TagSizing> sizings = iecui::sizeTags(project_, shelf());
    return iecui::paintSheets(
        printer, {project_, sizings, sheetSelection(), documentTitle(), QDate::currentDate(), separator_});
}

std::unique_ptr<QPrintPreviewDialog> WorkbenchWindow::makePreview(QPrinter& printer) {
    auto preview = std::make_unique<QPrintPreviewDialog>(&printer, this);
    preview->setWindowTitle(QStringLiteral("打印预览"));
    connect(preview.get(), &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { paintSheets(*p); });
    return preview;
}

void WorkbenchWindow::previewSheets() {
    QPrinter printer(QPrinter::HighResolution);
    makePreview(printer)->exec();
}

void WorkbenchWindow::refresh() {
    const int index = currentTag();
    const bool has = index >= 0 && index < int(project_.tags.size());
    editor_->setEnabled(has && !project_.readOnly);
    for (QAction* action : sheetActions_) action->setEnabled(!project_.tags.empty());
    (coefficientFirst() == project::Coefficient::Cv ? cvFirst_ : kvFirst_)->setChecked(true);
    sizing_.reset();
    if (has) {
        const project::Tag& tag = project_.tags[std::size_t(index)];
        const valve::Catalogue* catalogue = catalogueOf(tag);
        editor_->showTag(tag, catalogue);
        static const valve::Catalogue kNone{};
        sizing_ = workbench::sizeTag(tag, catalogue ? *catalogue : kNone);
        editor_->showSizing(*sizing_);
    }
    showResults();
}

void WorkbenchWindow::showResults() {
    const project::Tag* tag = sizing_ ? &project_.tags[std::size_t(currentTag())] : nullptr;
    const int points = tag ? int(tag->points.size()) : 0;
    pointResults_->clearContents();
    pointResults_->setVerticalHeaderLabels(iecui::resultRowNames(coefficientFirst()));
    pointResults_->setColumnCount(points);
    QStringList names;
    std::vector<CharacteristicPlot::Mark> marks;
    for (int i = 0; i < points; ++i) {
        names << qs(tag->points[std::size_t(i)].name);
        if (i >= int(sizing_->points.size())) {
            for (int row = 0; row < iecui::kResultRows; ++row) pointResults_->setItem(row, i, new QTableWidgetItem);
            continue;
        }
        const workbench::PointSizing& point = sizing_->points[std::size_t(i)];
        const QStringList cells = iecui::pointResultCells(point, separator_, coefficientFirst());
        if (point.opening) marks.push_back({names.back(), point.opening->travel});
        for (int row = 0; row < iecui::kResultRows; ++row) {
            auto* item = new QTableWidgetItem(cells[row]);
            if (row == iecui::kWarningsRow) item->setToolTip(cells[row]);
            pointResults_->setItem(row, i, item);
        }
    }
    pointResults_->setHorizontalHeaderLabels(names);

    auto* valveLine = findChild<QLabel*>(QStringLiteral("valve_used"));
    QString valveText;
    if (sizing_ && sizing_->valve) {
        const valve::CatalogueValve& v = *sizing_->valve;
        valveText = QStringLiteral("%1 DN%2，Kvs %3 %4%5%6")
                        .arg(qs(v.type))
                        .arg(v.dn)
                        .arg(qs(kv::significantText(v.kvs_m3h, kv::kResultDigits, separator_)), qs(iecui::kKvUnit),
                            sizing_->use == workbench::ValveUse::Selected ? QStringLiteral("（自动选型）") : QString(),
                            sizing_->fits ? QString() : QStringLiteral("；不满足全部限值"));
    } else if (tag && tag->valve) {
        valveText = catalogueError_;
    }
    valveLine->setText(valveText);
    plot_->setValve(sizing_ ? sizing_->valve : std::nullopt, marks);

    const int keep = detailPoint_->currentIndex();
    {
        const QSignalBlocker block(detailPoint_);
        detailPoint_->clear();
        detailPoint_->addItems(names);
        detailPoint_->setCurrentIndex(std::clamp(keep, 0, std::max(0, points - 1)));
    }
    showPoint();
}

void WorkbenchWindow::showPoint() {
    const int i = detailPoint_->currentIndex();
    const workbench::PointSizing* point =
        sizing_ && i >= 0 && i < int(sizing_->points.size()) ? &sizing_->points[std::size_t(i)] : nullptr;
    const bool has = point && point->result() && point->input;
    copyAction_->setEnabled(has);
    reportAction_->setEnabled(has);
    if (has) {
        iecui::Sizing sizing = iecui::pointSizing(*point->input, *point->result(), separator_);
        sizing.noise = point->noise;
        sizing.noiseError = point->noiseError;
        details_->show(sizing, separator_);
    } else if (sizing_ && sizing_->error)
        details_->showMessage(qs(iecui::tagErrorText(*sizing_->error)));
    else
        details_->clear();
}

void WorkbenchWindow::copyResults() {
    const int i = detailPoint_->currentIndex();
    if (!sizing_ || i < 0 || i >= int(sizing_->points.size())) return;
    const workbench::PointSizing& point = sizing_->points[std::size_t(i)];
    if (!point.result() || !point.input) return;
    const project::Tag& tag = project_.tags[std::size_t(currentTag())];
    // The point's noise, from the tag's pipe wall, goes in as the page's would.
    iecui::Entries entries = iecui::pageEntries(*point.input, separator_);
    if (tag.pipe.wall_mm) entries["tp"].text = kv::shortestText(*tag.pipe.wall_mm, separator_);
    iecui::Sizing sizing = iecui::pointSizing(*point.input, *point.result(), separator_);
    sizing.noise = point.noise;
    sizing.noiseError = point.noiseError;
    const iecui::Report report = iecui::makeReport(
        iecui::pageSpec(iecui::pageMedium(tag.medium)), entries, sizing, separator_, QDateTime::currentDateTime());
    if (reportAction_->data().toString() == QStringLiteral("pdf")) {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存报告"),
            QStringLiteral("%1-%2.pdf").arg(qs(tag.number), qs(tag.points[std::size_t(i)].name)),
            QStringLiteral("PDF 文件 (*.pdf)"));
        if (!path.isEmpty())
            statusBar()->showMessage(iecui::writePdf(report, path)
                                         ? QStringLiteral("报告已保存：%1").arg(QDir::toNativeSeparators(path))
                                         : QStringLiteral("无法写入报告：%1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QGuiApplication::clipboard()->setText(iecui::clipboardText(report));
    statusBar()->showMessage(QStringLiteral("结果已复制到剪贴板"));
}

void WorkbenchWindow::saveReport() {
    // The report of the point shown, as 复制结果 makes it, written as a PDF.
    reportAction_->setData(QStringLiteral("pdf"));
    copyResults();
    reportAction_->setData(QVariant());
}

void WorkbenchWindow::chooseCatalogue() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("选择阀门目录"), QString(), QStringLiteral("阀门目录 (*.csv)"));
    const int index = currentTag();
    if (path.isEmpty() || index < 0) return;
    project::Tag tag = project_.tags[std::size_t(index)];
    if (!tag.valve) tag.valve = project::ValveChoice{};
    tag.valve->catalogue = path.toStdString();
    shelf_.reset();
    pushTagEdit(tag, QStringLiteral("阀门目录"));
}

void WorkbenchWindow::updateTitle() {
    const QString name = path_.isEmpty() ? QStringLiteral("未命名项目") : QFileInfo(path_).fileName();
    // The file first, then the program's name, as its shortcut names it.
    setWindowTitle(name + (project_.readOnly ? QStringLiteral("（只读）") : QString()) + QStringLiteral("[*] — ") +
                   qs(iecui::kProgramTitle));
    setWindowModified(isModified());
    saveAction_->setEnabled(!project_.readOnly);
    saveAsAction_->setEnabled(!project_.readOnly);
    importAction_->setEnabled(!project_.readOnly);
    projectInfoAction_->setEnabled(!project_.readOnly);
}

void WorkbenchWindow::newProject() {
    undo_.clear();
    project_ = project::Project{};
    path_.clear();
    restored_ = false;
    shelf_.reset();
    fillList();
    refresh();
    updateTitle();
}

bool WorkbenchWindow::openFile(const QString& path) {
    project::Project read;
    try {
        read = project::readProjectFile(pathOf(path));
    } catch (const project::FileError& error) {
        say(this, QMessageBox::Warning,
            QStringLiteral("无法打开项目 %1。\n%2")
                .arg(QDir::toNativeSeparators(path), qs(iecui::fileErrorText(error))));
        return false;
    }
    undo_.clear();
    project_ = std::move(read);
    path_ = QFileInfo(path).absoluteFilePath();
    restored_ = false;
    shelf_.reset();
    fillList();
    selectTag(project_.tags.empty() ? -1 : 0);
    refresh();
    updateTitle();
    rememberRecent(path_);
    if (project_.readOnly)
        say(this, QMessageBox::Information,
            QStringLiteral("此项目由较新的版本保存，已以只读方式打开：本版本不能保存它。"));
    return true;
}

bool WorkbenchWindow::saveFile(const QString& path) {
    try {
        project::saveProjectFile(pathOf(path), project_);
    } catch (const project::FileError& error) {
        // A value the file cannot hold (a point without its flow) is the
        // project's, not a place in a file.
        const QString why = error.kind() == project::FileErrorKind::Content
                                ? QStringLiteral("项目尚不完整：") + qs(error.message())
                                : qs(iecui::fileErrorText(error));
        say(this, QMessageBox::Warning,
            QStringLiteral("无法保存项目 %1。\n%2").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    if (QFileInfo(path).absoluteFilePath() != path_) shelf_.reset();
    path_ = QFileInfo(path).absoluteFilePath();
    restored_ = false;
    undo_.setClean();
    removeRecovery();
    rememberRecent(path_);
    updateTitle();
    statusBar()->showMessage(QStringLiteral("已保存：%1").arg(QDir::toNativeSeparators(path_)));
    return true;
}

bool WorkbenchWindow::save() { return path_.isEmpty() ? saveAs() : saveFile(path_); }

bool WorkbenchWindow::saveAs() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), path_, kFileFilter);
    return !path.isEmpty() && saveFile(path);
}

void WorkbenchWindow::openDialog() {
    if (!maybeSave()) return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开项目"), path_, kFileFilter);
    if (!path.isEmpty()) openFile(path);
}

bool WorkbenchWindow::maybeSave() {
    if (!isModified() || project_.readOnly) return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("调节阀项目"), QStringLiteral("项目已修改。是否保存？"),
        QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == yes) return save();
    return box.clickedButton() == no;
}

void WorkbenchWindow::rememberRecent(const QString& path) {
    QStringList recent = settings_->value(QStringLiteral("workbench/recent")).toStringList();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentFiles) recent.removeLast();
    settings_->setValue(QStringLiteral("workbench/recent"), recent);
    fillRecent();
}

void WorkbenchWindow::fillRecent() {
    recentMenu_->clear();
    const QStringList recent = settings_->value(QStringLiteral("workbench/recent")).toStringList();
    for (const QString& path : recent)
        recentMenu_->addAction(QDir::toNativeSeparators(path), this, [this, path] {
            if (maybeSave()) openFile(path);
        });
    recentMenu_->setEnabled(!recent.isEmpty());
}

void WorkbenchWindow::writeRecovery() {
    if (!isModified() || project_.readOnly) return;
    try {
        // Where it came from first: a crash between the two leaves a
        // recovery file that knows its project.
        settings_->setValue(QStringLiteral("workbench/recoveredFrom"), path_);
        settings_->sync();
        QDir().mkpath(dataFolder_);
        project::saveProjectFile(pathOf(recoveryPath()), project_);
    } catch (const project::FileError& error) {
        statusBar()->showMessage(QStringLiteral("无法写入恢复文件：") + qs(iecui::fileErrorText(error)));
    }
}

void WorkbenchWindow::removeRecovery() {
    QFile::remove(recoveryPath());
    settings_->remove(QStringLiteral("workbench/recoveredFrom"));
}

void WorkbenchWindow::start(const QString& file) {
    if (QFile::exists(recoveryPath())) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("调节阀项目"), QStringLiteral("上次运行没有正常结束，留下了未保存的项目。是否恢复？"));
        if (answer == QMessageBox::Yes) {
            try {
                project_ = project::readProjectFile(pathOf(recoveryPath()));
                path_ = settings_->value(QStringLiteral("workbench/recoveredFrom")).toString();
                restored_ = true;
                shelf_.reset();
                fillList();
                selectTag(project_.tags.empty() ? -1 : 0);
                refresh();
                updateTitle();
                return;
            } catch (const project::FileError& error) {
                say(this, QMessageBox::Warning, QStringLiteral("无法恢复项目。\n") + qs(iecui::fileErrorText(error)));
            }
        }
        removeRecovery();
    }
    const QString last = settings_->value(QStringLiteral("workbench/project")).toString();
    const QString path = file.isEmpty() ? last : file;
    if (path.isEmpty() || !QFileInfo::exists(path) || !openFile(path)) return;
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(last).absoluteFilePath())
        selectTag(
            std::clamp(settings_->value(QStringLiteral("workbench/tag")).toInt(), 0, int(project_.tags.size()) - 1));
}

void WorkbenchWindow::saveSettings() {
    settings_->setValue(QStringLiteral("workbench/project"), path_);
    settings_->setValue(QStringLiteral("workbench/tag"), currentTag());
    settings_->setValue(QStringLiteral("workbench/splitter"), splitter_->saveState());
    settings_->setValue(QStringLiteral("workbench/geometry"), saveGeometry());
    settings_->sync();
}

void WorkbenchWindow::closeEvent(QCloseEvent* event) {
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    saveSettings();
    removeRecovery();
    if (single_) single_->close();
    event->accept();
}
