/*
 * Shows the operation log in a grid backed by LogTableModel, whose filter is the state the
 * handlers change. A tree click filters by sex or by employee, 执行 filters by period and text, and
 * the constructor starts with the whole log. The grid's current row records the key that 删除 acts
 * on. 打印 prints straight from the model when it has read every row; otherwise it reads the whole
 * filtered log in a background job against a database snapshot.
 */
#include "admin/TSysForm.h"

#include "admin/DayPicker.h"
#include "admin/LogTableModel.h"
#include "admin/StaffBySex.h"
#include "admin/StaffTree.h"
#include "data/BackgroundJob.h"
#include "data/CellTable.h"
#include "data/GridReportPrint.h"
#include "data/JobProgressDialog.h"
#include "data/ListWindowFrame.h"
#include "data/ReportTemplate.h"
#include "data/TableSource.h"
#include "shell/Guard.h"
#include "shell/TDM.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {


// Where the pickers start, each with the time of day it keeps when another
// day is picked.
const QDate PickerDay(2003, 11, 16);
const QTime FromTime(0, 0, 0);
const QTime ToTime(16, 6, 54);

int levelOf(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

} // namespace

TSysForm::TSysForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SysForm"));
    setWindowTitle(QStringLiteral("日志管理"));

    // frame lives only during the constructor; the widgets it hands back are kept in members and
    // used by the handlers later.
    ListWindowFrame frame(this, QStringLiteral("用户列表"));
    RzPageControl1 = frame.sideTabs();
    RzTreeView1 = frame.tree();
    ToolBar1 = frame.toolBar();

    FromDate = new DayPicker(QDateTime(PickerDay, FromTime));
    ToDate = new DayPicker(QDateTime(PickerDay, ToTime));
    Edit1 = new QLineEdit;
    SpeedButton1 = new QPushButton(QStringLiteral("执行"));
    auto *range = new QGroupBox(QStringLiteral("搜索范围"));
    auto *form = new QFormLayout(range);
    form->addRow(QStringLiteral("从："), FromDate);
    form->addRow(QStringLiteral("到："), ToDate);
    form->addRow(QStringLiteral("内容："), Edit1);
    form->addRow(QString(), SpeedButton1);
    auto *searchPage = new QWidget;
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(range);
    searchLayout->addStretch();
    frame.setSearchPage(searchPage);

    ToolButton3 = frame.addTool(ListWindowFrame::Tool::Delete);
    ToolButton4 = frame.addTool(ListWindowFrame::Tool::Print);
    frame.addSeparator();
    ToolButton6 = frame.addTool(ListWindowFrame::Tool::Close);

    m_model = new LogTableModel(DM().POSADOConn, this);
    RzStringGrid1 = new QTableView;
    RzStringGrid1->setModel(m_model);
    RzStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RzStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    RzStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RzStringGrid1->verticalHeader()->hide();
    // Rows of one height let the view place a million of them without measuring.
    RzStringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    RzStringGrid1->horizontalHeader()->setStretchLastSection(true);
    // Pixel widths of the first four columns; the last column also stretches to fill the view.
    const int widths[] = {40, 120, 150, 200};
    for (int c = 0; c < 4; ++c)
        RzStringGrid1->setColumnWidth(c, widths[c]);
    frame.setList(RzStringGrid1);

    connect(RzTreeView1, &QTreeWidget::itemClicked, this, &TSysForm::RzTreeView1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TSysForm::SpeedButton1Click);
    connect(ToolButton3, &QAction::triggered, this, &TSysForm::ToolButton3Click);
    connect(ToolButton4, &QAction::triggered, this, &TSysForm::ToolButton4Click);
    connect(RzStringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // A row whose rowId is 0 leaves the stored key unchanged, so m_selectedKey keeps
                // the last row that had a key.
                if (const qint64 id = m_model->rowId(current.row()))
                    m_selectedKey = id;
            });

    buildTree();
    m_model->setFilter(Admin::LogFilter::all());
}

void TSysForm::buildTree()
{
    QList<Admin::SexGroup> groups;
    // If reading the staff fails, the tree stays empty, but the constructor still sets the grid's
    // filter afterwards.
    if (!guarded([&] { groups = Admin::staffBySex(DM().POSADOConn); }))
        return;
    fillStaffTree(RzTreeView1, groups);
}

void TSysForm::RzTreeView1Click()
{
    const QTreeWidgetItem *node = RzTreeView1->currentItem();
    Admin::LogFilter filter = Admin::LogFilter::all();
    // Depth-1 nodes filter by their text as the sex, and depth-2 nodes by the employee key stored
    // under StaffTreeIdRole. The root, or no current item, shows the whole log.
    if (node && levelOf(node) == 1)
        filter = Admin::LogFilter::ofSex(node->text(0));
    else if (node && levelOf(node) == 2)
        filter = Admin::LogFilter::ofEmployee(node->data(0, StaffTreeIdRole).toLongLong());
    m_model->setFilter(filter);
}

void TSysForm::SpeedButton1Click()
{
    // A search replaces any filter set from the tree rather than narrowing it, and both pickers
    // pass their full date and time.
    m_model->setFilter(Admin::LogFilter::search(FromDate->value(), ToDate->value(), Edit1->text()));
}

void TSysForm::ToolButton3Click()
{
    // Only a row picked in this window's own grid is deleted.
    if (m_selectedKey == 0)
        return;
    bool deleted = false;
    // deleteLogRow returns whether a row was removed; false is shown as the picked log row being
    // gone already.
    if (!guarded([&] { deleted = Admin::deleteLogRow(DM().POSADOConn, m_selectedKey); }))
        return;
    messages().information(deleted ? QStringLiteral("数据删除成功")
                                   : QStringLiteral("没有删除任何记录：所选日志已不存在"));
}

void TSysForm::printRows(const QList<QStringList> &rows)
{
    QList<QStringList> table{LogTableModel::headers()};
    table += rows;
    showTableReport(this, std::make_shared<TextTable>(table), reportTemplate(ReportId::OperationLog));
}

void TSysForm::ToolButton4Click()
{
    // What the grid holds already prints at once; a longer list is read
    // whole in the background, from one snapshot of the log.
    if (!m_model->canFetchMore()) {
        // When canFetchMore is false the model already holds every row of its filter, so the texts
        // are read straight from it.
        QList<QStringList> rows;
        for (int r = 0; r < m_model->rowCount(); ++r)
            rows << m_model->rowTexts(r);
        printRows(rows);
        return;
    }
    auto *job = new BackgroundJob(this);
    new JobProgressDialog(job, QStringLiteral("正在读取日志"), this);
    // The error handler's context is the job, so it goes away with the job; the result handler's
    // context is this window.
    connect(job, &BackgroundJob::failed, job,
            [](const QString &message) { messages().error(QStringLiteral("读取日志失败"), message); });
    connect(job, &BackgroundJob::succeeded, this, [this](const QVariant &result) {
        printRows(result.value<QList<QStringList>>());
    });
    // The job is deleted later once finished, so each print click that needs the whole log creates
    // a fresh job.
    connect(job, &BackgroundJob::finished, job, &QObject::deleteLater);
    // The filter is copied into the task when the button is clicked, so changing the grid's filter
    // afterwards does not change what is printed.
    job->startOnSnapshot(DM().POSADOConn.params(), [filter = m_model->filter()](JobContext &context) {
        context.setStep(QStringLiteral("正在读取日志"));
        QList<QStringList> rows;
        // Each log row becomes four texts in this order: key, employee, formatted time and
        // operation.
        for (const Admin::LogRow &row : Admin::readWholeLog(context.database(), filter, &context))
            rows << QStringList{QString::number(row.id), row.employee, dateTimeCellText(row.at), row.operation};
        return QVariant::fromValue(rows);
    });
}
